#pragma once
// The return the machine has paid so far against the return its tables pay, the base game and the
// double-up apart, with the 95 % limits that the realised return of a sound machine keeps to for
// the games played, and a z figure (how many standard errors the realised return lies from the
// exact one).
//
// The meters keep totals only, not each game's wager, so the limits take the games as alike: the
// base game's spread is that of the line count with the widest spread (the narrowest limits a mix
// of line counts can have are no narrower), and bets that vary from game to game widen the true
// limits a little. The double-up is taken as one colour card on each gambled win, its share of
// the wins told by its meters; suits and longer gambles widen its limits.

#include <cstdint>

namespace velmora {

inline constexpr double kZ95Limits = 1.960;

// What the tables pay, per unit staked: worked out from the exact count of every outcome (at build
// time for the game, at run time by velmora-math), never typed in.
struct ExactReturn {
    double rtp = 0.0;                    // the same at every line count
    double sdPerStake = 0.0;             // standard deviation of a game's win, the widest line count
    double rootMeanSquarePerStake = 0.0; // sqrt(E[win^2]) at that line count
};

// The totals the figures are worked out from.
struct ReturnMeters {
    std::int64_t games = 0;          // games played (a game still spinning not counted)
    std::int64_t played = 0;         // credits staked by them
    std::int64_t baseWon = 0;        // what the games themselves won, before any gamble
    std::int64_t gambled = 0;        // credits taken into gambles that have ended
    std::int64_t gambleReturned = 0; // what those gambles ended with
};

struct ReturnFigure {
    bool measured = false; // nothing to measure yet (no game, or no gamble)
    double realised = 0.0; // won / played
    double exact = 0.0;
    double low = 0.0; // the 95 % limits around the exact return
    double high = 0.0;
    double z = 0.0;
    double count = 0.0; // the games (or gambles) the limits are for

    bool WithinLimits() const { return !measured || (realised >= low && realised <= high); }
};

struct RealisedReturns {
    ReturnFigure baseGame;
    ReturnFigure doubleUp;
};

// The double-up card's factor as the gamble's rules settle it: its mean (1 for a fair card) and
// the variance of what one credit staked on a card brings back, for a colour or a suit.
struct CardFactor {
    double mean = 0.0;
    double variance = 0.0;
};
CardFactor GambleCardFactor(bool onSuit);

RealisedReturns RealisedReturnsOf(const ReturnMeters& meters, const ExactReturn& exact);

} // namespace velmora
