/*
 * Checks the simulator from single draws up to whole runs, then the report made from a run. Draws
 * are replayed from a second generator with the same seed, and scores are compared with those of
 * the game's own window functions. Whole runs are held against the exact enumeration, within
 * bounds taken from its spread, and must not depend on the number of threads. The seeds are fixed,
 * so the sampled figures repeat from one run of the tests to the next. The last test fills in a
 * report by hand and looks for its interval in both the text and the JSON.
 */
#include "Simulator.h"

#include "ExactAnalysis.h"
#include "MathSummary.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "TextTable.h"
#include "TinyGame.h"
#include "paytable/PayMath.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::math {
namespace {

TEST(Simulator, DrawsAsTheGameDoes)
{
    // Five start stops, reel 1 first, then the row order; each reel runs on by the game's
    // kSymbolsToAnimate.
    const Simulator simulator(GameModel::Velmora());
    SeededRandom forSimulator(2024);
    SeededRandom byHand(2024);
    for (int game = 0; game < 1000; ++game) {
        const Simulator::Draw draw = simulator.DrawGame(forSimulator);
        for (int reel = 0; reel < kReelCount; ++reel) {
            // Both generators must be asked in the same order with the same ranges. One extra or
            // missing draw would put every later game out of step, which is why many games are
            // played in a row.
            const int start = byHand.Choose(25);
            EXPECT_EQ(draw.stops[std::size_t(reel)], WrapStop(start + kSymbolsToAnimate[std::size_t(reel)]));
        }
        EXPECT_EQ(draw.order, byHand.Choose(6));
    }
}

TEST(Simulator, ScoresEveryDrawAsScoreWindowDoes)
{
    const Simulator simulator(GameModel::Velmora());
    SeededRandom random(99);
    for (int game = 0; game < 200'000; ++game) {
        const Simulator::Draw draw = simulator.DrawGame(random);
        const SpinScore score = ScoreWindow(WindowFromStops(draw.stops, draw.order));
        for (int lines : kLineChoices) {
            // One draw is scored for each line count. The win depends on the lines played, while
            // the scatters are counted over the whole window and so must stay the same.
            const auto tally = simulator.Score(draw, lines);
            ASSERT_EQ(tally.win, SpinCredits(score, lines, 1)) << "game " << game << ", " << lines << " lines";
            ASSERT_EQ(tally.scatters, score.scatterCount);
        }
    }
}

TEST(Simulator, MeasuredReturnFallsWithinItsIntervalOfTheExactOne)
{
    const GameModel model = GameModel::Velmora();
    EnumerationOptions exactOptions;
    exactOptions.threads = 2;
    // One enumeration covers every line count, so it runs once and ForLines picks out the entry
    // needed.
    const Enumeration exact = ExactAnalysis(model).Run(exactOptions);
    const Simulator simulator(model);
    for (int lines : { 1, 9 }) {
        SimulationOptions options;
        options.games = 3'000'000;
        options.lines = lines;
        options.seed = 20240611;
        options.threads = 2;
        const SimulationResult result = simulator.Run(options);
        const LineCountSummary summary = MathSummary::Summarise(exact, *exact.ForLines(lines));
        ASSERT_EQ(result.games, options.games);
        // 99.9% two-sided: 3.29 standard errors, from the exact spread of one game.
        const double standardError = summary.sdPerStake / std::sqrt(double(options.games));
        EXPECT_NEAR(result.Return(), summary.rtp.ToDouble(), 3.29 * standardError) << lines << " lines";
        // A hit is a yes or no, so its variance is p(1 - p). If p were 0.2, the error over
        // 3,000,000 games would be about 0.00023 and the allowed gap about 0.00076.
        const double hitError = std::sqrt(summary.hitFrequency * (1 - summary.hitFrequency) / double(options.games));
        EXPECT_NEAR(result.HitFrequency(), summary.hitFrequency, 3.29 * hitError) << lines << " lines";
    }
}

TEST(Simulator, SameSeedSameFiguresWhateverTheThreads)
{
    const Simulator simulator(GameModel::Velmora());
    SimulationOptions options;
    options.games = 2 * Simulator::kBlockGames + 12'345; // three blocks, the last one short
    options.lines = 9;
    options.seed = 7;
    options.threads = 1;
    const SimulationResult single = simulator.Run(options);
    options.threads = 2;
    const SimulationResult twin = simulator.Run(options);
    // Compares the whole result, not just the return, so blocks must add up alike whichever thread
    // plays them. Three blocks cannot be split evenly between two threads.
    EXPECT_EQ(single, twin);
    EXPECT_EQ(single.games, options.games);

    options.seed = 8;
    // Shows that the seed reaches the draws; a run that ignored it would pass the comparison
    // above.
    EXPECT_NE(simulator.Run(options).totalWin, single.totalWin);
}

TEST(Simulator, BlocksDrawUnrelatedStreams)
{
    // Neighbouring blocks of one seed must differ, or they would replay the same games and add no
    // information. The same block under another seed must differ too, and seed 0 with block 0 must
    // not come out as 0.
    EXPECT_NE(Simulator::BlockSeed(1, 0), Simulator::BlockSeed(1, 1));
    EXPECT_NE(Simulator::BlockSeed(1, 0), Simulator::BlockSeed(2, 0));
    EXPECT_NE(Simulator::BlockSeed(0, 0), 0u);
}

TEST(Simulator, ReportsProgressForEveryGame)
{
    const GameModel model = test::TinyGame();
    const Simulator simulator(model);
    SimulationOptions options;
    // Ten games more than a block, so progress counted in whole blocks would overshoot the total.
    options.games = Simulator::kBlockGames + 10;
    options.lines = 2;
    options.threads = 2;
    // Atomic because two threads may add to it during the run. It is read only after Run returns.
    std::atomic<std::uint64_t> done { 0 };
    const SimulationResult result = simulator.Run(options, &done);
    EXPECT_EQ(done.load(), options.games);
    EXPECT_EQ(result.games, options.games);
    // The tiny game returns 803/256 of the stake.
    EnumerationOptions exactOptions;
    const Enumeration exact = ExactAnalysis(model).Run(exactOptions);
    const LineCountSummary summary = MathSummary::Summarise(exact, *exact.ForLines(2));
    EXPECT_NEAR(result.Return(), 803.0 / 256, 3.29 * summary.sdPerStake / std::sqrt(double(result.games)));
}

// The interval comes from the exact spread of one game, so a short run gets its true width
// (a single game's own spread is nothing); a return is never below 0.
TEST(SimulationReport, IntervalComesFromTheExactSpread)
{
    struct Case {
        std::uint64_t games;
        std::uint64_t totalWin; // per credit bet per line, on 9 lines
        double low;             // of the return
        double high;
    };
    constexpr double kSd = 4.5;
    // With 9 lines the stake is 9 per game, so 9,000 won in 10,000 games is a return of 0.1.
    // Taking kZ95 as about 1.96, the half-width is 1.96 * 4.5 / 100 = 0.088, and the low end stays
    // above 0 at 0.012. A single game winning 9 returns 1 with a half-width of 8.82, so its low
    // end is cut off at 0.
    for (const Case& c : { Case { 1, 0, 0.0, kZ95 * kSd }, Case { 1, 9, 0.0, 1 + kZ95 * kSd },
             Case { 100, 900, 1 - kZ95 * kSd / 10, 1 + kZ95 * kSd / 10 },
             Case { 10'000, 9'000, 0.1 - kZ95 * kSd / 100, 0.1 + kZ95 * kSd / 100 } }) {
        SimulationReport report;
        report.game = "Velmora";
        report.result.games = c.games;
        report.result.lines = 9;
        report.result.totalWin = c.totalWin;
        // Differs from the measured return of every case (0, 1, 1 and 0.1), so an interval centred
        // on the exact return instead would fail.
        report.exactRtp = Fraction(95, 100);
        report.exactSdPerStake = kSd;
        EXPECT_DOUBLE_EQ(report.ReturnStandardError(), kSd / std::sqrt(double(c.games))) << c.games;
        EXPECT_NEAR(report.ReturnLow95(), c.low, 1e-12) << c.games;
        EXPECT_NEAR(report.ReturnHigh95(), c.high, 1e-12) << c.games;

        const std::string text = ReportText::Simulation(report);
        const std::string interval
            = TextTable::Percent(report.ReturnLow95(), 4) + " .. " + TextTable::Percent(report.ReturnHigh95(), 4);
        EXPECT_NE(text.find(interval), std::string::npos) << interval << " not in\n" << text;
        const std::string json = ReportJson::Simulation(report);
        for (const auto& [key, value] : { std::pair { "rtpLow95", c.low }, std::pair { "rtpHigh95", c.high } }) {
            const std::string field = "\"" + std::string(key) + "\": ";
            const auto at = json.find(field);
            // Must stop here if the key is absent, because the offset below is worked out from
            // this position.
            ASSERT_NE(at, std::string::npos) << field << " not in\n" << json;
            // stod reads the number and stops at whatever follows it. The tolerance is wider than
            // the 1e-12 above because the value has been through decimal text.
            EXPECT_NEAR(std::stod(json.substr(at + field.size())), value, 1e-9) << key << ", " << c.games << " games";
        }
    }
}

} // namespace
} // namespace velmora::math
