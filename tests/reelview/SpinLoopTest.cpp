#include "paytable/PayMath.h"
#include "reelview/ReelRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using test::FindStops;
using test::ReelRig;

std::vector<Nanoseconds> StopSoundTimes(const HeadlessHost& host)
{
    std::vector<Nanoseconds> times;
    for (const auto& sound : host.Sounds()) {
        if (sound.fileName == "QL-QuietClonk.wav") {
            EXPECT_EQ(sound.missing, MissingSound::PlayDefault);
            times.push_back(sound.time);
        }
    }
    return times;
}

std::array<int, kReelCount> CurrentSymbols(ReelRig& rig)
{
    std::array<int, kReelCount> current {};
    for (int reel = 1; reel <= kReelCount; ++reel)
        current[std::size_t(reel - 1)] = rig.Reel(reel).CurrentSymbol();
    return current;
}

TEST(SpinLoop, ReelsStopLeftToRightOnTheirTicksWithTheStopSoundAndTheSpinIsScoredOnce)
{
    ReelRig rig(99);
    rig.Spin({ 4, 17, 25, 1, 9 }, 3);

    ASSERT_EQ(rig.tickTimes.size(), 200u);
    EXPECT_FALSE(rig.spin->Spinning());

    // One stop sound per reel, each exactly on that reel's last tick.
    const std::vector<Nanoseconds> sounds = StopSoundTimes(rig.host);
    ASSERT_EQ(sounds.size(), 5u);
    const int stopTicks[5] = { 72, 104, 136, 168, 200 };
    for (int reel = 0; reel < 5; ++reel)
        EXPECT_EQ(sounds[std::size_t(reel)], rig.tickTimes[std::size_t(stopTicks[reel] - 1)]) << "reel " << reel + 1;

    // The reels-stopped step ran once, on tick 200.
    ASSERT_EQ(rig.stopTimes.size(), 1u);
    EXPECT_EQ(rig.stopTimes.front(), rig.tickTimes.back());

    // Ticks come at intervals of just over 10 ms, never closer, and on time: the polling loop
    // wakes for each tick instead of finding it up to a yield's wait late.
    for (std::size_t k = 1; k < rig.tickTimes.size(); ++k) {
        const Nanoseconds interval = rig.tickTimes[k] - rig.tickTimes[k - 1];
        EXPECT_GT(interval, 10 * kMillisecond) << "tick " << k + 1;
        EXPECT_LE(interval, 10 * kMillisecond + 10'000) << "tick " << k + 1;
    }
    // The spin lasts a little over two seconds, plus at most one 50 ms poll before the first tick.
    const Nanoseconds firstToLast = rig.tickTimes.back() - rig.tickTimes.front();
    EXPECT_GT(firstToLast, 1990 * kMillisecond);
    EXPECT_LT(firstToLast, 2200 * kMillisecond);
    // A fresh timer's first check only takes its mark, so the first spin's first tick comes one
    // interval after the first poll.
    EXPECT_LE(rig.tickTimes.front() - rig.spinStart, 62 * kMillisecond);

    // No tick after the stop.
    const std::size_t ticks = rig.tickTimes.size();
    rig.loop.RunUntil([] { return false; }, rig.host.Now() + 300 * kMillisecond);
    EXPECT_EQ(rig.tickTimes.size(), ticks);
    EXPECT_EQ(StopSoundTimes(rig.host).size(), 5u);

    // The mark survives between spins: the next spin ticks on its first poll.
    rig.tickTimes.clear();
    rig.Spin({ 1, 2, 3, 4, 5 }, 6);
    ASSERT_EQ(rig.tickTimes.size(), 200u);
    EXPECT_LE(rig.tickTimes.front() - rig.spinStart, 51 * kMillisecond);
    EXPECT_EQ(StopSoundTimes(rig.host).size(), 10u);
    EXPECT_EQ(rig.stopTimes.size(), 2u);
}

TEST(SpinLoop, AfterAStopEveryCellShowsTheScoredSymbolAndARepaintReproducesIt)
{
    ReelRig rig(2024);
    for (int order = 1; order <= 6; ++order) {
        SCOPED_TRACE(order);
        std::array<int, kReelCount> starts {};
        for (int& start : starts)
            start = rig.random.Choose(25);
        rig.Spin(starts, order);
        ASSERT_FALSE(rig.spin->Spinning());

        // The reels end S + N wrapped, and each cell shows the symbol of the window the machine
        // scores for those stops under the row order.
        const int lengths[5] = { 18, 26, 34, 42, 50 };
        std::array<int, kReelCount> stops {};
        for (int reel = 1; reel <= 5; ++reel)
            stops[std::size_t(reel - 1)] = WrapStop(starts[std::size_t(reel - 1)] + lengths[reel - 1]);
        EXPECT_EQ(CurrentSymbols(rig), stops);
        const WindowCells scored = WindowFromStops(stops, order);
        for (int reel = 1; reel <= 5; ++reel)
            for (int row = 1; row <= 3; ++row)
                EXPECT_EQ(rig.SymbolInCell(reel, row), scored[std::size_t(reel - 1)][std::size_t(row - 1)])
                    << "reel " << reel << " row " << row;
        EXPECT_TRUE(rig.GapsUntouched());

        // A repaint after the box was cleared gives back the same pixels and leaves the reel state.
        const std::vector<Pixel> shown = rig.target.Canvas().Pixels();
        std::array<std::array<int, 4>, kReelCount> stateBefore {};
        for (int reel = 1; reel <= 5; ++reel) {
            const Reel& r = rig.Reel(reel);
            stateBefore[std::size_t(reel - 1)]
                = { r.ShownSymbol(), r.ShownQuarter(), r.CurrentSymbol(), r.CurrentQuarter() };
        }
        rig.ClearTarget();
        for (int reel = 1; reel <= 5; ++reel)
            rig.Reel(reel).Repaint();
        EXPECT_EQ(rig.target.Canvas().Pixels(), shown);
        for (int reel = 1; reel <= 5; ++reel) {
            const Reel& r = rig.Reel(reel);
            const std::array<int, 4> after { r.ShownSymbol(), r.ShownQuarter(), r.CurrentSymbol(), r.CurrentQuarter() };
            EXPECT_EQ(after, stateBefore[std::size_t(reel - 1)]);
        }
    }
    EXPECT_EQ(rig.stopTimes.size(), 6u);
}

TEST(SpinLoop, ReelsShownStoppedLookAndReadAsASpinEndingThereLeavesThem)
{
    // Every row order, stops at either end of the strips and in between.
    struct Case {
        std::array<int, kReelCount> starts;
        int order;
    };
    const Case cases[] = {
        { { 1, 1, 1, 1, 1 }, 1 },
        { { 25, 24, 23, 22, 21 }, 2 },
        { { 7, 1, 19, 25, 3 }, 3 },
        { { 8, 8, 8, 8, 8 }, 4 },
        { { 2, 13, 20, 5, 11 }, 5 },
        { { 24, 25, 1, 2, 3 }, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row order " << c.order);
        ReelRig spun;
        spun.Spin(c.starts, c.order);
        std::array<int, kReelCount> stops {};
        for (int reel = 1; reel <= kReelCount; ++reel)
            stops[std::size_t(reel - 1)] = spun.Reel(reel).CurrentSymbol();

        ReelRig shown(99); // another generator: nothing of the picture may come from it
        shown.SetRowOrder(c.order);
        shown.spin->ShowStopped(stops);
        for (int reel = 1; reel <= kReelCount; ++reel) // the reels alone, as the spin leaves them
            shown.Reel(reel).Repaint();
        EXPECT_EQ(shown.target.Canvas().Pixels(), spun.target.Canvas().Pixels());
        for (int reel = 1; reel <= kReelCount; ++reel) {
            const Reel& a = spun.Reel(reel);
            const Reel& b = shown.Reel(reel);
            EXPECT_EQ(b.CurrentSymbol(), a.CurrentSymbol()) << "reel " << reel;
            EXPECT_EQ(b.ShownSymbol(), a.ShownSymbol()) << "reel " << reel;
            EXPECT_EQ(b.ShownQuarter(), a.ShownQuarter()) << "reel " << reel;
            EXPECT_EQ(b.SymbolsLeft(), 0);
        }
    }
}

TEST(SpinLoop, AStopDrawsNoWinUntilTheMachinesScoreIsShown)
{
    // Reels that come to rest on three scatters frame nothing by themselves: the frames are the
    // machine's score's, which arrives with the end of the game.
    const auto starts = [] {
        const auto stops = FindStops(2, [](const WindowCells&, const SpinScore& s) { return s.scatterCount >= 3; });
        std::array<int, kReelCount> back {};
        for (int reel = 0; reel < kReelCount; ++reel)
            back[std::size_t(reel)] = WrapStop(stops[std::size_t(reel)] - kSymbolsToAnimate[std::size_t(reel)]);
        return back;
    }();
    ReelRig rig;
    rig.Spin(starts, 2);
    ASSERT_GE(ScoreStops(CurrentSymbols(rig), 2).scatterCount, 3);
    rig.ClearTarget();
    rig.spin->Repaint();
    EXPECT_FALSE(rig.spin->GetWinLines().ScattersFramed());
    EXPECT_EQ(std::count(rig.target.Canvas().Pixels().begin(), rig.target.Canvas().Pixels().end(), Rgb(255, 0, 0)), 0);

    rig.spin->GetWinLines().ShowWins(ScoreStops(CurrentSymbols(rig), 2), 9);
    rig.ClearTarget();
    rig.spin->Repaint();
    EXPECT_TRUE(rig.spin->GetWinLines().ScattersFramed());
    EXPECT_GT(std::count(rig.target.Canvas().Pixels().begin(), rig.target.Canvas().Pixels().end(), Rgb(255, 0, 0)), 0);
}

TEST(SpinLoop, NoSpinWhileTheWindowIsNotRunning)
{
    ReelRig rig;
    rig.running = false;
    rig.spin->SetUpSpin({ 1, 1, 1, 1, 1 }, { 18, 26, 34, 42, 50 });
    rig.spin->Timer().SetEnabled(true);
    int ticks = 0;
    rig.spin->Timer().SetOnTimer([&] {
        ++ticks;
        rig.spin->OnTimer();
    });
    rig.spin->RunWhileSpinning();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(rig.spin->Spinning());
}

TEST(SpinLoop, RepaintBeforeTheFirstGameDrawsReelsOnlyAndAgainTheSame)
{
    ReelRig rig(31);
    // Row order 0: the scatter check reads stops 23..25, which carry no scatter, so nothing
    // asks a reel for an offset the row order cannot map.
    rig.spin->Repaint();
    const std::vector<Pixel> first = rig.target.Canvas().Pixels();
    EXPECT_TRUE(rig.GapsUntouched());
    for (int reel = 1; reel <= 5; ++reel)
        for (int row = 1; row <= 3; ++row)
            EXPECT_GE(rig.SymbolInCell(reel, row), 0);
    rig.ClearTarget();
    rig.spin->Repaint();
    EXPECT_EQ(rig.target.Canvas().Pixels(), first);
    EXPECT_TRUE(rig.host.MessageBoxes().empty());
}

} // namespace
} // namespace velmora
