/*
 * Tests how a stopped window becomes line wins, a scatter count and a credit total. Each test
 * stands the reels at chosen stops under a row order, without spinning, and then has Scoring read
 * the window and evaluate it for a wager. Expected values are either worked out by hand or taken
 * from the pay maths functions, which compute the same window from the stops alone. Where a test
 * needs a particular kind of window, FindStops searches for one with a fixed seed, so each run
 * gets the same stops.
 */
#include "reelview/Scoring.h"

#include "paytable/PayMath.h"
#include "platform/ProgramEnd.h"
#include "platform/SeededRandom.h"
#include "reelview/ReelRig.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::FindStops;
using test::ReelRig;

// A line's win already includes the scatter pay, so this subtracts it to leave what the line's own
// symbols earned.
int OwnWin(const SpinScore& score, int line) { return score.lineWins[std::size_t(line - 1)] - score.scatterPay; }

// The terms the game scores a spin under: its row order and its wager.
ScoringTerms TermsOf(const ReelRig& rig) { return { rig.rowOrder, rig.linesPlayed, rig.betPerLine }; }

TEST(ScoreSpin, FiveWildsOnALineAtTwentyCreditsPayTheTopWinExactly)
{
    ReelRig rig;
    rig.StandAt({ 3, 3, 3, 3, 3 }, 1); // stop 1 (the wild) on the middle row of every reel
    rig.linesPlayed = 1;
    rig.betPerLine = 20;
    Scoring& scoring = rig.spin->GetScoring();
    SpinOutcome outcome = scoring.ScoreSpin(TermsOf(rig));
    for (int reel = 1; reel <= 5; ++reel)
        EXPECT_EQ(scoring.WindowSymbols(1, reel), kWild);
    EXPECT_EQ(scoring.ScatterCount(), 5);
    EXPECT_EQ(outcome.scatterCount, 5);
    EXPECT_EQ(scoring.LineWins(1), 5050);
    EXPECT_FALSE(scoring.BelowScatterPay(1));
    EXPECT_EQ(outcome.win, 101'000);

    rig.linesPlayed = 9;
    outcome = scoring.ScoreSpin(TermsOf(rig));
    std::int64_t expected = 0;
    for (int line = 1; line <= 9; ++line)
        expected += std::int64_t(scoring.LineWins(line)) * 20;
    EXPECT_EQ(outcome.win, expected);
    EXPECT_GT(expected, 101'000);
}

TEST(ScoreSpin, LinesAboveLinesPlayedAreEvaluatedButAddNothing)
{
    // A window in which only line 9 wins, without scatters.
    const auto stops = FindStops(1, [](const WindowCells&, const SpinScore& score) {
        if (score.scatterCount > 0)
            return false;
        for (int line = 1; line <= 8; ++line)
            if (score.lineWins[std::size_t(line - 1)] != 0)
                return false;
        return score.lineWins[8] > 0;
    });
    // FindStops returns all zeros when its search fails, and 0 is not a stop, so this ends the
    // test before the reels are stood on it.
    ASSERT_NE(stops[0], 0);
    ReelRig rig;
    rig.StandAt(stops, 1);
    rig.betPerLine = 5;
    Scoring& scoring = rig.spin->GetScoring();
    for (int lines : kLineChoices) {
        SCOPED_TRACE(lines);
        rig.linesPlayed = lines;
        const SpinOutcome outcome = scoring.ScoreSpin(TermsOf(rig));
        ASSERT_GT(scoring.LineWins(9), 0);
        EXPECT_EQ(outcome.win, lines == 9 ? std::int64_t(scoring.LineWins(9)) * 5 : 0);
    }
}

// Three scatters pay 2 on each line even though no line wins by itself, so nine lines at a bet of
// 2 give 9 x 2 x 2 = 36.
TEST(ScoreSpin, ThreeScattersWithoutALineWinOnNineLinesAtTwo)
{
    const auto stops = FindStops(4, [](const WindowCells&, const SpinScore& score) {
        if (score.scatterCount != 3)
            return false;
        for (int line = 1; line <= 9; ++line)
            if (OwnWin(score, line) != 0)
                return false;
        return true;
    });
    ASSERT_NE(stops[0], 0);
    ReelRig rig;
    rig.StandAt(stops, 4);
    rig.linesPlayed = 9;
    rig.betPerLine = 2;
    Scoring& scoring = rig.spin->GetScoring();
    const SpinOutcome outcome = scoring.ScoreSpin(TermsOf(rig));
    // Wilds count towards the scatters, so only the sum of both counts has to be 3.
    EXPECT_EQ(scoring.CountInWindow(kScatter) + scoring.CountInWindow(kWild), 3);
    EXPECT_EQ(outcome.scatterCount, 3);
    EXPECT_TRUE(outcome.TriggersFreeGames());
    for (int line = 1; line <= 9; ++line) {
        EXPECT_EQ(scoring.LineWins(line), 2);
        EXPECT_TRUE(scoring.BelowScatterPay(line));
    }
    EXPECT_EQ(outcome.win, 36);
}

// Covers both sides of the threshold: two scatters must not trigger the free games, three must.
TEST(ScoreSpin, ThreeOrMoreScattersTriggerTheFreeGames)
{
    for (int scatters : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(scatters);
        const auto stops
            = FindStops(2, [=](const WindowCells&, const SpinScore& s) { return s.scatterCount == scatters; });
        ASSERT_NE(stops[0], 0);
        ReelRig rig;
        rig.StandAt(stops, 2);
        const SpinOutcome outcome = rig.spin->GetScoring().ScoreSpin(TermsOf(rig));
        EXPECT_EQ(outcome.scatterCount, scatters);
        EXPECT_EQ(outcome.TriggersFreeGames(), scatters >= 3);
    }
}

// Compares Scoring, which reads the reels, with the pay maths, which gets only stops and row
// order, over 300 random windows.
TEST(ScoreSpin, ReadsTheWindowUnderTheRowOrderAsThePayMathDoes)
{
    ReelRig rig;
    SeededRandom draw(77);
    Scoring& scoring = rig.spin->GetScoring();
    for (int sample = 0; sample < 300; ++sample) {
        std::array<int, kReelCount> stops {};
        for (int& stop : stops)
            stop = draw.Choose(25);
        const int order = 1 + sample % 6;
        rig.StandAt(stops, order);
        // The order cycles through six values and the line count through 1, 3, 5, 7 and 9, so
        // every 30 samples cover each pairing once.
        rig.linesPlayed = 1 + 2 * (sample % 5);
        rig.betPerLine = 20;
        const SpinOutcome outcome = scoring.ScoreSpin(TermsOf(rig));

        const WindowCells cells = WindowFromStops(stops, order);
        const SpinScore expected = ScoreWindow(cells);
        for (int line = 1; line <= kLineCount; ++line) {
            const LineSymbols symbols = LineSymbolsOf(cells, line);
            for (int reel = 1; reel <= kReelCount; ++reel)
                ASSERT_EQ(scoring.WindowSymbols(line, reel), symbols[std::size_t(reel - 1)]);
            ASSERT_EQ(scoring.LineWins(line), expected.lineWins[std::size_t(line - 1)]);
            ASSERT_EQ(scoring.BelowScatterPay(line), expected.scatterDominated[std::size_t(line - 1)]);
        }
        ASSERT_EQ(outcome.win, SpinCredits(expected, rig.linesPlayed, 20));
        ASSERT_EQ(outcome.scatterCount, expected.scatterCount);

        // The window holds the same fifteen symbols under every row order.
        const int scatters = scoring.CountInWindow(kScatter) + scoring.CountInWindow(kWild);
        ASSERT_EQ(scatters, expected.scatterCount);
        // Moves on to the next order, with 6 going back to 1. A row order only rearranges each
        // reel's three symbols, so the counts must not change.
        rig.SetRowOrder(1 + (order % 6));
        ASSERT_EQ(scoring.CountInWindow(kScatter) + scoring.CountInWindow(kWild), scatters);
    }
}

TEST(ScoreSpin, UnderRowOrderFiveTheTopLineReadsOffsetThree)
{
    ReelRig rig;
    rig.StandAt({ 10, 10, 10, 10, 10 }, 5);
    Scoring& scoring = rig.spin->GetScoring();
    scoring.FillWindowSymbols(rig.rowOrder);
    for (int reel = 1; reel <= 5; ++reel) {
        EXPECT_EQ(scoring.WindowSymbols(2, reel), rig.Reel(reel).GetResult(3));
        EXPECT_EQ(scoring.WindowSymbols(3, reel), rig.Reel(reel).GetResult(1));
        EXPECT_EQ(scoring.WindowSymbols(1, reel), rig.Reel(reel).GetResult(2));
    }
}

// Row order 0 gives scoring no valid offset to read. Exactly one message box is expected, so the
// program has to end at the first bad read and not report every cell.
TEST(ScoreSpin, ARowOrderTheGameNeverSetsEndsTheProgramAfterTheMessage)
{
    ReelRig rig;
    rig.StandAt({ 5, 6, 7, 8, 9 }, 0);
    // The answer is scripted before scoring starts, because the message box appears inside the
    // ScoreSpin call.
    rig.host.ScriptAnswer(MessageBoxResult::Ok);
    EXPECT_THROW(rig.spin->GetScoring().ScoreSpin(TermsOf(rig)), ProgramEnd);
    ASSERT_EQ(rig.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.host.MessageBoxes()[0].request.text, "GetResult(offset): offset out of range (0->3)");
}

} // namespace
} // namespace velmora
