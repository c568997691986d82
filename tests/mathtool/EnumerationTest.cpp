#include "BaselineEnumeration.h"
#include "ExactAnalysis.h"
#include "MathSummary.h"
#include "TinyGame.h"
#include "VelmoraEnumeration.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <vector>

namespace velmora::math {
namespace {

// Everything the straightforward enumeration also counts (it does not split wins by symbol).
void ExpectSameCounts(const Enumeration& fast, const Enumeration& baseline)
{
    EXPECT_EQ(fast.outcomes, baseline.outcomes);
    EXPECT_EQ(fast.triggers, baseline.triggers);
    EXPECT_EQ(fast.scatterGames, baseline.scatterGames);
    ASSERT_EQ(fast.byLines.size(), baseline.byLines.size());
    for (std::size_t i = 0; i < fast.byLines.size(); ++i) {
        SCOPED_TRACE(fast.byLines[i].lines);
        EXPECT_EQ(fast.byLines[i].lines, baseline.byLines[i].lines);
        EXPECT_EQ(fast.byLines[i].histogram, baseline.byLines[i].histogram);
        EXPECT_EQ(fast.byLines[i].scatterWins, baseline.byLines[i].scatterWins);
    }
}

Enumeration RunFast(const GameModel& model, int threads, std::vector<int> firstReelStops = {})
{
    EnumerationOptions options;
    options.threads = threads;
    options.firstReelStops = std::move(firstReelStops);
    return ExactAnalysis(model).Run(options);
}

TEST(TinyGame, ReturnWorkedOutByHand)
{
    const GameModel model = test::TinyGame();
    const Enumeration enumeration = RunFast(model, 1);
    EXPECT_EQ(enumeration.outcomes, 2u * 4 * 4 * 4 * 4 * 4);
    // Three or more of five reels show the scatter, each with chance 3/4: 918/1024 of the games.
    EXPECT_EQ(enumeration.triggers, 1836u);
    for (const auto& totals : enumeration.byLines) {
        const LineCountSummary summary = MathSummary::Summarise(enumeration, totals);
        EXPECT_EQ(summary.rtp, Fraction(803, 256)) << totals.lines << " lines: " << summary.rtp.ToString();
        // Runs of 3, 4 and 5 zeros: 10/16, 20/32 and 30/32 of a line's bet.
        EXPECT_DOUBLE_EQ(summary.runReturn[0][1], 10.0 / 16);
        EXPECT_DOUBLE_EQ(summary.runReturn[0][2], 20.0 / 32);
        EXPECT_DOUBLE_EQ(summary.runReturn[0][3], 30.0 / 32);
        EXPECT_DOUBLE_EQ(summary.scatterReturn, 972.0 / 1024);
    }
}

TEST(TinyGame, LargestWinsWorkedOutByHand)
{
    const Enumeration enumeration = RunFast(test::TinyGame(), 2);
    // One line: five zeros on the middle row (30) and five scatters (4). Order 1 shows a zero in
    // the middle with the scatter in view from 1 stop of 4, order 2 from 2 stops: 1 + 2^5 games.
    const LineCountSummary one = MathSummary::Summarise(enumeration, *enumeration.ForLines(1));
    EXPECT_EQ(one.largestWin, 34);
    EXPECT_EQ(one.largestWinGames, 33u);
    // Two lines: both rows zero with the scatter below takes stop 3 on every reel, in either order.
    const LineCountSummary two = MathSummary::Summarise(enumeration, *enumeration.ForLines(2));
    EXPECT_EQ(two.largestWin, 68);
    EXPECT_EQ(two.largestWinGames, 2u);
}

TEST(TinyGame, FastEnumerationMatchesStraightforwardOne)
{
    const GameModel model = test::TinyGame();
    ExpectSameCounts(RunFast(model, 1), BaselineEnumeration::Run(model));
    ExpectSameCounts(RunFast(model, 2, { 2, 3 }), BaselineEnumeration::Run(model, { 2, 3 }));
}

TEST(Velmora, FastEnumerationMatchesScoreWindowOnASample)
{
    // Reel 1 at stop 3 shows K, the wild and J: every other reel and every order in full.
    const GameModel model = GameModel::Velmora();
    const std::vector<int> sample { 3 };
    ExpectSameCounts(RunFast(model, 2, sample), BaselineEnumeration::Run(model, sample));
}

class VelmoraEnumeration : public ::testing::Test {
protected:
    const Enumeration& m_enumeration = test::FullVelmoraEnumeration();
};

TEST_F(VelmoraEnumeration, CountsEveryOutcomeOnce)
{
    EXPECT_EQ(m_enumeration.outcomes, 6u * 25 * 25 * 25 * 25 * 25);
    for (const auto& totals : m_enumeration.byLines)
        EXPECT_EQ(
            std::accumulate(totals.histogram.begin(), totals.histogram.end(), std::uint64_t(0)), m_enumeration.outcomes)
            << totals.lines << " lines";
}

TEST_F(VelmoraEnumeration, ReturnIsTheSameForEveryLineCount)
{
    // Each line reads one symbol per reel, uniform over that reel's strip and independent of the
    // other reels, whatever the row order: every line returns the same on average.
    const auto summaries = MathSummary::SummariseAll(m_enumeration);
    ASSERT_EQ(summaries.size(), 5u);
    for (const auto& summary : summaries) {
        EXPECT_EQ(summary.rtp, summaries.front().rtp) << summary.lines << " lines";
        EXPECT_EQ(summary.triggerChance, summaries.front().triggerChance);
    }
}

TEST_F(VelmoraEnumeration, ReturnSplitsIntoRunsAndScatters)
{
    for (const auto& totals : m_enumeration.byLines) {
        std::uint64_t parts = totals.scatterWins;
        for (const auto& runs : totals.runWins)
            for (std::uint64_t win : runs)
                parts += win;
        EXPECT_EQ(parts, totals.TotalWin()) << totals.lines << " lines";
    }
}

TEST_F(VelmoraEnumeration, LineWinsBySymbolMatchAWeightedCountOfStripSymbols)
{
    // Line 1 shows each combination of strip stops once per row order: weight every symbol
    // tuple by how many stops carry it and let DescribeLineWin say who pays.
    std::array<std::map<Symbol, std::uint64_t>, kReelCount> stopsOf;
    for (int reel = 1; reel <= kReelCount; ++reel)
        for (Symbol symbol : ReelStrip(reel))
            ++stopsOf[std::size_t(reel - 1)][symbol];
    std::array<std::array<std::uint64_t, 4>, kSymbolIds> expected {};
    for (const auto& [a, na] : stopsOf[0])
        for (const auto& [b, nb] : stopsOf[1])
            for (const auto& [c, nc] : stopsOf[2])
                for (const auto& [d, nd] : stopsOf[3])
                    for (const auto& [e, ne] : stopsOf[4]) {
                        const LineWinDetail detail = DescribeLineWin({ a, b, c, d, e });
                        if (detail.win > 0)
                            expected[std::size_t(detail.symbol)][std::size_t(detail.run - 2)]
                                += kRowOrderCount * na * nb * nc * nd * ne * std::uint64_t(detail.win);
                    }
    EXPECT_EQ(m_enumeration.ForLines(1)->runWins, expected);
}

TEST_F(VelmoraEnumeration, ReturnIsPinnedAndMatchesAWeightedCountOfStripSymbols)
{
    // The game's return, as velmora-math reports it. Any change to a strip, a pay, the scatter
    // pay or the scoring moves it.
    const Fraction pinned(1804914, 1953125); // 92.411597%
    for (const auto& summary : MathSummary::SummariseAll(m_enumeration)) {
        EXPECT_EQ(summary.rtp.ToString(), "1804914/1953125") << summary.lines << " lines";
        EXPECT_EQ(summary.rtp, pinned);
    }

    // The same figure counted another way, for one line at one credit. A line shows on each
    // reel a symbol uniform over that reel's strip, independently of the other reels and of the
    // row order, so the line pays weigh each tuple of strip symbols by how many stops carry it.
    std::array<std::map<Symbol, std::uint64_t>, kReelCount> stopsOf;
    for (int reel = 1; reel <= kReelCount; ++reel)
        for (Symbol symbol : ReelStrip(reel))
            ++stopsOf[std::size_t(reel - 1)][symbol];
    std::uint64_t lineWins = 0;
    for (const auto& [a, na] : stopsOf[0])
        for (const auto& [b, nb] : stopsOf[1])
            for (const auto& [c, nc] : stopsOf[2])
                for (const auto& [d, nd] : stopsOf[3])
                    for (const auto& [e, ne] : stopsOf[4])
                        lineWins += na * nb * nc * nd * ne * std::uint64_t(LineWin({ a, b, c, d, e }));
    // The scatters in view depend only on where each reel stands (its three cells are the three
    // stops below the current one under every row order): tally them reel by reel and combine.
    std::vector<std::uint64_t> positionsWith { 1 }; // positionsWith[n]: reel positions showing n scatters
    for (int reel = 1; reel <= kReelCount; ++reel) {
        std::vector<std::uint64_t> next(positionsWith.size() + kRowCount, 0);
        for (int current = 1; current <= kStopsPerReel; ++current) {
            int shown = 0;
            for (int offset = 1; offset <= kRowCount; ++offset)
                shown += IsScatterSymbol(ReelStrip(reel)[std::size_t(WrapStop(current - offset) - 1)]) ? 1 : 0;
            for (std::size_t n = 0; n < positionsWith.size(); ++n)
                next[n + std::size_t(shown)] += positionsWith[n];
        }
        positionsWith = next;
    }
    std::uint64_t scatterWins = 0;
    for (std::size_t n = 0; n < positionsWith.size(); ++n)
        scatterWins += positionsWith[n] * std::uint64_t(ScatterPay(int(n)));
    const std::uint64_t positions = 25ull * 25 * 25 * 25 * 25;
    EXPECT_EQ(Fraction(lineWins + scatterWins, positions), pinned);
}

TEST_F(VelmoraEnumeration, SameFiguresOnOneThread)
{
    const Enumeration single = RunFast(GameModel::Velmora(), 1);
    EXPECT_EQ(single, m_enumeration);
}

TEST(ExactAnalysis, RejectsLineCountsTheGameDoesNotHave)
{
    GameModel model = test::TinyGame();
    model.lineCounts = { 1, 3 };
    EXPECT_THROW(ExactAnalysis { model }, std::invalid_argument);
    EXPECT_THROW(RunFast(test::TinyGame(), 1, { 5 }), std::invalid_argument);
}

} // namespace
} // namespace velmora::math
