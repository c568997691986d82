#pragma once
// The figures a reader wants from an enumeration: return, hit frequency, spread, largest win,
// where the return comes from and how the wins are distributed, per line count; plus what the
// double-up and a free-games award would do to the return.

#include "Enumeration.h"
#include "Fraction.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::math {

inline constexpr double kZ90 = 1.645;
inline constexpr double kZ95 = 1.960;

struct WinBand {
    std::string label;    // "0", "(0,1]", ... "> 1000"
    int lowerStakes = -1; // win above lowerStakes x stake (-1: the band of no win)
    int upperStakes = 0;  // and at most upperStakes x stake (0 with lower -1: exactly 0; -1: no upper end)
    std::uint64_t games = 0;
    double share = 0.0;
};

struct LineCountSummary {
    int lines = 0;
    std::uint64_t games = 0;
    Fraction rtp; // return per unit staked
    double rtpPercent = 0.0;
    double hitFrequency = 0.0;       // share of games that win anything
    double winsAtOrBelowStake = 0.0; // share of winning games that win no more than the stake
    double sdPerStake = 0.0;         // standard deviation of the win per unit staked
    double volatility90 = 0.0;
    double volatility95 = 0.0;
    int largestWin = 0; // credits per credit bet per line
    std::uint64_t largestWinGames = 0;
    Fraction triggerChance; // three or more scatters
    // Share of the stake returned by each symbol's runs of 2..5, and by the scatter pay.
    std::array<std::array<double, 4>, kSymbolIds> runReturn {};
    double scatterReturn = 0.0;
    std::vector<WinBand> bands;
};

struct DoubleUpRow {
    int gambles = 0;
    std::uint64_t colourMultiplier = 0;
    Fraction colourChance; // of winning every colour guess
    Fraction colourReturn;
    std::uint64_t suitMultiplier = 0;
    Fraction suitChance;
    Fraction suitReturn;
};

struct FreeGamesRow {
    int awarded = 0;
    Fraction rtp; // per unit staked on paid games
    double rtpPercent = 0.0;
    double freeGamesPerPaid = 0.0;
    double freeShare = 0.0; // share of all games played that are free
};

class MathSummary {
public:
    static LineCountSummary Summarise(const Enumeration& enumeration, const LineCountTotals& totals);
    static std::vector<LineCountSummary> SummariseAll(const Enumeration& enumeration);

    // Colour pays 2 at 1 in 2, suit 4 at 1 in 4, up to `maxGambles` in a row.
    static std::vector<DoubleUpRow> DoubleUp(int maxGambles = 5);

    // Each trigger awards n free games (n = 0..maxAwarded): ordinary games at the same wager that
    // cost nothing and cannot retrigger. A series starts only from a paid game, so every paid
    // game adds n x P(trigger) free games on average and RTP(n) = RTP x (1 + n x P(trigger)).
    static std::vector<FreeGamesRow> FreeGames(const Fraction& rtp, const Fraction& triggerChance, int maxAwarded = 10);
};

} // namespace velmora::math
