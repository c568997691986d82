#pragma once
// The PAR sheet: what a test lab and an operator read about the game's math, every figure
// computed from the exact enumeration of all outcomes and from the tables it enumerated. Per line
// count: return, hit frequency, spread and volatility, every paying combination with its count,
// probability and share of the return, and the top award; each reel's symbol counts; the largest
// amount one game can pay, the double-up included; the 95 % limits of the realised return after
// 10^3 .. 10^8 games, and how gambling widens them; and the fingerprint of the tables.

#include "Enumeration.h"
#include "Fraction.h"
#include "GameModel.h"
#include "MathSummary.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::math {

// One entry of the pay table as the games show it.
struct ParCombination {
    enum class Kind { Line, Scatter };
    Kind kind = Kind::Line;
    Symbol symbol = -1; // the symbol that pays the line (a line combination)
    int length = 0;     // run length 2..5 (line), or scatters in the window (scatter)
    int pays = 0;       // bets per line; a scatter pays it on every line played
    // Line: lines that pay it, over every game on every line played. Scatter: games that show it.
    std::uint64_t count = 0;
    Fraction probability; // per line played (line), per game (scatter)
    Fraction returnShare; // its part of the return per unit staked
};

struct ParLineCount {
    LineCountSummary summary;
    Fraction meanSquarePerStake;              // mean of (win / stake)^2 over every game
    std::vector<ParCombination> combinations; // line combinations by symbol and length, then scatters
    std::uint64_t lineHits = 0;               // lines played that pay a line combination
    Fraction combinationReturn;               // the combinations' return shares added up
};

// A way of taking every win into the double-up: this many colour guesses, then this many suit
// guesses, stopping at the first wrong one. G is what the plan makes of a win: the product of the
// multipliers when every guess is right, else 0.
struct ParGamblePlan {
    std::string name;
    int colours = 0;
    int suits = 0;
    Fraction meanFactor;            // E[G]: 1 for a fair gamble
    Fraction meanSquareFactor;      // E[G^2]
    std::vector<double> sdPerStake; // per line count, a game followed by the plan
};

struct ParLiability {
    int lines = 0;
    int betPerLine = 0;
    int topAward = 0; // bets per line
    int gambles = 0;
    std::uint64_t multiplierPerGamble = 0; // the largest a single right guess pays
    std::uint64_t gambleFactor = 0;        // multiplierPerGamble ^ gambles
    std::uint64_t credits = 0;             // topAward x betPerLine x gambleFactor
};

struct ParSheet {
    std::string game;
    std::string tablesText;  // the canonical text of the tables analysed
    std::string fingerprint; // its SHA-256
    std::vector<std::string> symbolNames;
    std::uint64_t outcomes = 0; // games in one cycle: every reel position under every row order
    std::uint64_t positions = 0;
    int rowOrders = 0;
    std::vector<int> betsPerLine;
    // Symbols that stand on some strip, and how many stops of each reel carry them.
    std::vector<std::pair<Symbol, std::array<int, kReelCount>>> reelSymbols;
    std::array<int, kReelCount> stripLengths {};
    // Pay-table entries that pay but that no outcome shows (their symbol stands on too few reels).
    std::vector<ParCombination> unreachable;
    std::vector<ParLineCount> lineCounts;
    ParLiability liability;
    std::vector<ParGamblePlan> gamblePlans;
    std::vector<std::uint64_t> confidenceGames; // 10^3 .. 10^8
    Fraction triggerChance;
    int triggerScatters = 0;
    int freeGamesAwarded = 0;

    static ParSheet Build(const GameModel& model, const Enumeration& enumeration);

    // Half the width of the 95 % interval of the realised return after `games` games whose
    // win per unit staked has this standard deviation: 1.96 x sd / sqrt(games).
    static double HalfWidth95(double sdPerStake, std::uint64_t games);
    // Whether every line count shows each line combination with the same probability, so that
    // one table per line tells them all.
    bool CombinationsAlikeOnEveryLineCount() const;
    std::string SymbolName(Symbol symbol) const;
};

} // namespace velmora::math
