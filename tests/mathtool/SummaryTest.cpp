/*
 * Pins the exact arithmetic of Fraction and the figures MathSummary derives, on inputs small
 * enough to check by hand. No game is enumerated: the tests fill an Enumeration directly, where a
 * histogram's index is the win in credits and its value the number of outcomes paying it.
 * Summarise turns those counts into figures per unit staked, while DoubleUp and FreeGames work
 * from their arguments alone.
 */
#include "Fraction.h"
#include "MathSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace velmora::math {
namespace {

TEST(Fraction, KeepsLowestTermsAndExactArithmetic)
{
    EXPECT_EQ(Fraction(6, 8).ToString(), "3/4");
    EXPECT_EQ(Fraction(0, 5).ToString(), "0/1");
    EXPECT_EQ((Fraction(2, 3) * Fraction(9, 4)).ToString(), "3/2");
    EXPECT_EQ((Fraction(1, 6) + Fraction(1, 3)).ToString(), "1/2");
    EXPECT_DOUBLE_EQ(Fraction(1, 3).ToDouble(), 1.0 / 3);
    EXPECT_THROW(Fraction(1, 0), std::invalid_argument);
}

TEST(Fraction, WideNumbersPrintAndOverflowIsCaught)
{
    const UInt128 big = UInt128(1) << 100;
    EXPECT_EQ(ToString(big), "1267650600228229401496703205376");
    // 2^100 has no factor in common with 3, so the fraction stays as it is.
    EXPECT_EQ(Fraction(big, 3).ToString(), "1267650600228229401496703205376/3");
    EXPECT_DOUBLE_EQ(Fraction(big, 1).ToDouble(), std::ldexp(1.0, 100));
    // The product would be 2^200, beyond 128 bits, and with denominators of 1 nothing can be
    // cancelled to make it fit.
    EXPECT_THROW(Fraction(big, 1) * Fraction(big, 1), std::overflow_error);
}

// A game with ten outcomes: six lose, two win 1, one wins 2, one wins 10, one line played.
Enumeration SmallHistogram()
{
    Enumeration enumeration({ 1 }, 10);
    enumeration.outcomes = 10;
    enumeration.triggers = 3;
    auto& totals = enumeration.byLines[0];
    totals.histogram = { 6, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1 };
    // The run wins of 4 and the scatter wins of 10 add up to the 14 credits the histogram pays: 2
    // x 1 + 1 x 2 + 1 x 10.
    totals.runWins[4][0] = 4;
    totals.scatterWins = 10;
    return enumeration;
}

TEST(MathSummary, FiguresOfASmallHistogram)
{
    const Enumeration enumeration = SmallHistogram();
    const LineCountSummary s = MathSummary::Summarise(enumeration, enumeration.byLines[0]);
    // 14 credits over 10 outcomes on one line give 7/5.
    EXPECT_EQ(s.rtp, Fraction(7, 5));
    EXPECT_DOUBLE_EQ(s.hitFrequency, 0.4);
    // A share of the winning games, not of all games: two of the four wins are no larger than the
    // stake of 1.
    EXPECT_DOUBLE_EQ(s.winsAtOrBelowStake, 0.5);
    // Mean 1.4, mean square 10.6: variance 8.64.
    EXPECT_NEAR(s.sdPerStake, std::sqrt(8.64), 1e-12);
    EXPECT_NEAR(s.volatility90, 1.645 * std::sqrt(8.64), 1e-12);
    EXPECT_NEAR(s.volatility95, 1.96 * std::sqrt(8.64), 1e-12);
    EXPECT_EQ(s.largestWin, 10);
    EXPECT_EQ(s.largestWinGames, 1u);
    EXPECT_EQ(s.triggerChance, Fraction(3, 10));
    EXPECT_DOUBLE_EQ(s.runReturn[4][0], 0.4);
    EXPECT_DOUBLE_EQ(s.scatterReturn, 1.0);

    ASSERT_EQ(s.bands.size(), 10u);
    // Each band includes its upper edge, so the win of 10 falls in (5,10], and losing games have a
    // band of their own.
    const std::uint64_t games[] = { 6, 2, 1, 0, 1, 0, 0, 0, 0, 0 }; // 0, (0,1], (1,2], (2,5], (5,10] ...
    for (std::size_t band = 0; band < s.bands.size(); ++band)
        EXPECT_EQ(s.bands[band].games, games[band]) << s.bands[band].label;
    EXPECT_EQ(s.bands[4].label, "(5,10]");
    EXPECT_EQ(s.bands[9].label, "> 1000");
}

TEST(MathSummary, BandsAreInMultiplesOfTheStake)
{
    // Nine lines: a win of 9 is 1x the stake, 10 is just above it, 9001 is above 1000x.
    Enumeration enumeration({ 9 }, 0);
    enumeration.outcomes = 4;
    // Sized to 9002 so that index 9001 exists.
    enumeration.byLines[0].histogram.assign(9002, 0);
    enumeration.byLines[0].histogram[9] = 1;
    enumeration.byLines[0].histogram[10] = 1;
    // Exactly 1000 x 9, which still belongs to (100,1000].
    enumeration.byLines[0].histogram[9000] = 1;
    enumeration.byLines[0].histogram[9001] = 1;
    const LineCountSummary s = MathSummary::Summarise(enumeration, enumeration.byLines[0]);
    EXPECT_EQ(s.bands[1].games, 1u); // (0,1]
    EXPECT_EQ(s.bands[2].games, 1u); // (1,2]
    EXPECT_EQ(s.bands[8].games, 1u); // (100,1000]
    EXPECT_EQ(s.bands[9].games, 1u); // > 1000
    EXPECT_DOUBLE_EQ(s.winsAtOrBelowStake, 0.25);
}

TEST(MathSummary, DoubleUpReturnsWhatItRisks)
{
    const auto rows = MathSummary::DoubleUp(5);
    // Row i stands for i + 1 gambles, so rows[4] is five in a row: 2^5 = 32 for colours and 4^5 =
    // 1024 for suits. Multiplier times chance is 1 in each row.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4].colourMultiplier, 32u);
    EXPECT_EQ(rows[4].colourChance, Fraction(1, 32));
    EXPECT_EQ(rows[4].suitMultiplier, 1024u);
    EXPECT_EQ(rows[4].suitChance, Fraction(1, 1024));
    for (const auto& row : rows) {
        EXPECT_EQ(row.colourReturn, Fraction(1, 1)) << row.gambles;
        EXPECT_EQ(row.suitReturn, Fraction(1, 1)) << row.gambles;
    }
}

TEST(MathSummary, FreeGamesAddTheirShareOfPaidGames)
{
    const auto rows = MathSummary::FreeGames(Fraction(9, 10), Fraction(1, 10), 10);
    // Row k stands for k free games per trigger, and row 0 keeps the plain return, hence 11 rows
    // for a maximum of 10.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].rtp, Fraction(9, 10));
    // The growth is linear, 1 + 2 x 1/10, so free games are not counted as triggering more.
    EXPECT_EQ(rows[2].rtp, Fraction(27, 25)); // 0.9 x 1.2
    // 10 games at a chance of 1/10 make one free game per paid game, so half is free.
    EXPECT_DOUBLE_EQ(rows[10].freeGamesPerPaid, 1.0);
    EXPECT_DOUBLE_EQ(rows[10].freeShare, 0.5);
}

} // namespace
} // namespace velmora::math
