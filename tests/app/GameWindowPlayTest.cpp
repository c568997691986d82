// The play cycle on the real main window in virtual time: clicks through the host reaching the
// machine, what the window shows of a game, the reels landing where the machine drew, the clicks it
// refuses during a game or a count-up, the timers the machine runs on, and quitting. The rules and
// the money are the machine's and are tested on it (tests/game/Machine*Test.cpp).

#include "app/GameWindowRig.h"
#include "platform/OptionButton.h"
#include "platform/ProgramEnd.h"
#include "support/UnwritableFolder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AddHundredCredits;
using test::Click;
using test::Credits;
using test::FindSeed;
using test::GameWindowRig;
using test::PredictedGame;
using test::PredictFirstGame;

TEST(GameWindowPlay, ABetClickStartsAGameAndTheWindowShowsItsStakeAndCredits)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    EXPECT_EQ(f.creditsFigure.Caption(), "100");
    Click(rig, f.LinesButton(5));
    Click(rig, f.BetButton(1));

    ASSERT_TRUE(f.Spinning());
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    // Button 5 chooses 9 lines and bet button 1 a bet of 1, so the stake is 9 and 100 - 9 = 91
    // credits remain. The stake is taken when the reels start, not when they stop, and the game is
    // already counted in the store.
    EXPECT_EQ(f.stakeFigure.Caption(), "9");
    EXPECT_EQ(f.creditsFigure.Caption(), "91");
    EXPECT_FALSE(f.winFigure.Visible());
    EXPECT_EQ(f.playButton.Caption(), "Playing...");
    for (int i = 1; i <= 5; ++i) {
        const std::size_t at = std::size_t(i - 1);
        EXPECT_TRUE(f.BetButton(i).GetPicture().SameAs(i == 1 ? f.Pictures().betSelected[at] : f.Pictures().bet[at]))
            << "bet button " << i;
    }
    rig.Settle();
    EXPECT_EQ(f.playButton.Caption(), "Idle");

    // A stake the credits cannot cover (9 lines at 20) opens the menu instead.
    Click(rig, f.BetButton(5));
    // The stake would be 9 x 20 = 180, and 91 credits are left. The refused bet starts no spin and
    // leaves the stored count of games at 1.
    EXPECT_FALSE(f.Spinning());
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    EXPECT_EQ(f.creditsFigure.Caption(), FormatFigure(rig.S().credits));
}

TEST(GameWindowPlay, TheAutoplayButtonAtZeroCreditsOpensTheMenuAndShowsAutoplayOff)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    Click(rig, f.autoplayButton);
    EXPECT_FALSE(rig.S().autoplayOn);
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    rig.RunFor(500);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
}

TEST(GameWindowPlay, BetLinesAndMenuClicksAreRefusedWhileTheReelsSpin)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.BetButton(1));
    ASSERT_TRUE(f.Spinning());

    // The checks inside the probe run only if its condition comes true. Without this flag the test
    // could pass with none of them made.
    bool probed = false;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            probed = true;
            Click(rig, f.BetButton(3));
            EXPECT_EQ(rig.S().betPerLine, 1);
            EXPECT_TRUE(f.BetButton(3).GetPicture().SameAs(f.Pictures().bet[2]));
            Click(rig, f.LinesButton(5));
            EXPECT_EQ(rig.S().linesPlayed, 1);
            EXPECT_TRUE(f.LinesButton(5).Enabled()) << "the refused lines button is not shown chosen";
            Click(rig, f.menuButton);
            EXPECT_FALSE(f.Menu() && f.Menu()->Visible()) << "the menu is refused during a game";
        });
    rig.Settle();
    EXPECT_TRUE(probed);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
}

TEST(GameWindowPlay, WhileAWinCountsUpTheLinesAndTheMenuWorkAndABetFinishesTheCountAndPlays)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    // Starts the count-up on the machine directly, which saves finding a seed whose game wins; the
    // clicks after it come while some of the 50 is still to be added.
    f.GetMachine().CountUpWins(50);
    ASSERT_GT(rig.S().countUpRemaining, 0);

    Click(rig, f.LinesButton(5));
    EXPECT_EQ(rig.S().linesPlayed, 9);
    EXPECT_FALSE(f.LinesButton(5).Enabled()) << "the chosen lines button";
    Click(rig, f.menuButton);
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    f.Menu()->ExitButton().PerformClick();

    // Both parts are read just before the click, because time may have moved some of the 50 across
    // by now. The click has to add exactly the remainder: with 20 returned and 30 left, it must
    // give 50 returned and 0 left.
    const std::int64_t returned = rig.S().returnedTotal;
    const std::int64_t remaining = rig.S().countUpRemaining;
    Click(rig, f.BetButton(2));
    EXPECT_EQ(rig.S().countUpRemaining, 0) << "the rest of the count-up was added at once";
    EXPECT_EQ(rig.S().returnedTotal, returned + remaining);
    EXPECT_EQ(rig.S().betPerLine, 2);
    EXPECT_TRUE(f.BetButton(2).GetPicture().SameAs(f.Pictures().betSelected[1]));
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    rig.Settle();
}

TEST(GameWindowPlay, TheReelsLandWhereTheMachineDrew)
{
    const std::uint64_t seed = 12345;
    // The same seed gives the same draws, so a prediction made apart from the window tells where
    // its reels have to land.
    const PredictedGame predicted = PredictFirstGame(seed);
    GameWindowRig rig(seed);
    AddHundredCredits(rig);
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.S().rowOrder, predicted.rowOrder);
    for (int reel = 1; reel <= 5; ++reel)
        EXPECT_EQ(rig.window->Spin().Reels()[std::size_t(reel - 1)].CurrentSymbol(),
            predicted.currentSymbols[std::size_t(reel - 1)])
            << "reel " << reel;
    // The machine's stops and the reels on show are read from different objects; both have to
    // match the prediction, or the window would show a different result from the one the machine
    // holds.
    EXPECT_EQ(MachineStateAccess::StopStops(rig.window->GetMachine()), predicted.currentSymbols);
}

// ---- End of game and count-up ---------------------------------------------------------------

TEST(GameWindowEndOfGame, HalfASecondAfterTheReelsStopTheWinIsShownSoundedAndItsLinesDrawn)
{
    // The lines and the bet given to Credits, 9 and 1, have to match the two clicks below, or the
    // expected win would belong to a different stake.
    const std::uint64_t seed
        = FindSeed([](const PredictedGame& g) { return Credits(g, 9, 1) >= 20 && g.score.scatterCount < 3; });
    const std::int64_t win = Credits(PredictFirstGame(seed), 9, 1);
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.LinesButton(5));
    Click(rig, f.BetButton(1));

    // Stays 0 unless the probe sees the reels stop. The wait for the end of the game is measured
    // from that moment and may take 495 to 520 ms, a narrow band around the timer's 500.
    Nanoseconds stoppedAt = 0;
    rig.probe.When([&] { return !f.Spinning(); }, [&] { stoppedAt = rig.Now(); });
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().GameIdle() && !f.Spinning(); }));
    ASSERT_GT(stoppedAt, 0) << "the probe saw the reels stop";
    EXPECT_GE(rig.Now() - stoppedAt, GameWindowRig::Ms(495));
    EXPECT_LE(rig.Now() - stoppedAt, GameWindowRig::Ms(520));

    EXPECT_EQ(f.winFigure.Caption(), std::to_string(win));
    EXPECT_TRUE(f.winFigure.Visible());
    EXPECT_TRUE(f.doubleUpButton.Visible());
    EXPECT_EQ(f.playButton.Caption(), "Idle");
    ASSERT_FALSE(rig.host.Sounds().empty());
    EXPECT_EQ(rig.host.Sounds().back().fileName, "QL-Win.wav");
    EXPECT_EQ(rig.host.Sounds().back().missing, MissingSound::Silent);
    const SpinScore score = PredictFirstGame(seed).score;
    for (int line = 1; line <= 9; ++line) {
        const std::size_t at = std::size_t(line - 1);
        // A winning line is drawn unless it is marked as dominated by the scatter: lineWins must
        // be non-zero and scatterDominated false. A dominated line has to stay undrawn even though
        // it has a win.
        EXPECT_EQ(f.Spin().GetWinLines().Drawn(line), score.lineWins[at] != 0 && !score.scatterDominated[at])
            << "line " << line;
    }
    rig.Settle();
    // Counting the win up leaves the credits at 100 - 9 = 91: a counted win goes to the returned
    // total, not back into the credits to play with.
    EXPECT_EQ(f.creditsFigure.Caption(), "91");
    EXPECT_EQ(f.winFigure.Caption(), std::to_string(win));
}

TEST(GameWindowEndOfGame, NoWinNoSoundNoWinFigureNoDoubleUp)
{
    const std::uint64_t seed = FindSeed([](const PredictedGame& g) { return Credits(g, 1, 1) == 0; });
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_FALSE(f.winFigure.Visible());
    EXPECT_FALSE(f.doubleUpButton.Visible());
    EXPECT_FALSE(f.countUpTimer.Enabled());
    for (const auto& sound : rig.host.Sounds())
        EXPECT_NE(sound.fileName, "QL-Win.wav");
}

TEST(GameWindowCountUp, RunsOnTheHundredMillisecondTimer)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    const Nanoseconds start = rig.Now();
    f.GetMachine().CountUpWins(100);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().countUpRemaining == 0; }));
    // Ten intervals of the 100 ms timer, so about 10 of the 100 credits are added in each; the
    // upper bound leaves no room for an eleventh.
    EXPECT_GE(rig.Now() - start, GameWindowRig::Ms(1000));
    EXPECT_LT(rig.Now() - start, GameWindowRig::Ms(1100));
    ASSERT_TRUE(rig.RunUntil([&] { return !f.countUpTimer.Enabled(); }));
    EXPECT_EQ(rig.S().returnedTotal, 100);
}

TEST(GameWindowFigures, ThePercentFigureShowsTheMachinesReturnPercentage)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(GameType::Percent);
    f.GetMachine().CountUpWins(20); // nothing played yet: no percentage to show
    rig.RunFor(3000);
    EXPECT_EQ(f.percentFigure.Caption(), "0");

    rig.S().playedTotal = 3;
    rig.S().returnedTotal = 1;
    // Writing to the state does not reach the label by itself; UpdatePercent has to work out 1 / 3
    // x 100 and show it.
    f.GetMachine().UpdatePercent();
    EXPECT_EQ(f.percentFigure.Caption(), "33.33") << "rounded to two decimals";
    rig.S().playedTotal = 30;
    rig.S().returnedTotal = 27;
    // A count-up of nothing still runs to its end, and that end works out 27 / 30 x 100 = 90. 200
    // ms covers two intervals of its timer.
    f.GetMachine().CountUpWins(0);
    rig.RunFor(200);
    EXPECT_EQ(f.percentFigure.Caption(), "90") << "the end of a count-up refreshes it";
}

// ---- Quit ---------------------------------------------------------------------------------

TEST(GameWindowQuit, RefusedWhileSpinningAndDuringTheEndOfGameDelay)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    f.BetButton(1).PerformClick();
    int refusals = 0;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            f.quitButton.PerformClick();
            // Adds 1 when the click left the window loaded and the program running. Each of the
            // two probes is to fire once, so two refusals are expected.
            refusals += f.Loaded() && f.Running();
        });
    rig.probe.When([&] { return f.endOfGameTimer.Enabled(); },
        [&] {
            f.quitButton.PerformClick();
            refusals += f.Loaded() && f.Running();
        });
    rig.Settle();
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(rig.probe.Pending(), 0);
    EXPECT_TRUE(f.Loaded());
}

TEST(GameWindowQuit, AllowedWhileAWinIsCountedUpAndUnloadsEveryWindow)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.menuButton.PerformClick(); // the menu is loaded, and shown
    ASSERT_NE(f.Menu(), nullptr);
    f.GetMachine().CountUpWins(40);
    f.quitButton.PerformClick();
    EXPECT_FALSE(f.Running());
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(f.Menu()->Loaded());
}

TEST(GameWindowQuit, TheWindowSystemClosingTheWindowStopsASpinAtOnce)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    f.BetButton(1).PerformClick();
    Nanoseconds closedAt = 0;
    // The closing comes through the event loop while the spin is running, 300 ms after the bet;
    // unlike a click on the Quit button it is not refused.
    rig.probe.At(rig.Now() + GameWindowRig::Ms(300), [&] {
        closedAt = rig.Now();
        rig.loop.Dispatch(InputEvent { InputKind::Quit, 0, 0 });
    });
    rig.RunFor(400);
    ASSERT_GT(closedAt, 0) << "the probe closed the window";
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(f.Running());
    // The run asked for 400 ms and the close came at about 300, so some 100 ms pass if the spin
    // ends at once. A spin that held up the run would push this past 150.
    EXPECT_LT(rig.Now() - closedAt, GameWindowRig::Ms(150)) << "the spin loop ended with the window";
}

TEST(GameWindowPlay, AGameWhoseStakeCannotBeSavedDoesNotSpinAndTheGameEndsAfterSayingWhy)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    // Made after the credits are added, so that saving the stake is what fails. It has to live
    // until the click is over.
    const test::UnwritableFolder unwritable(rig.store.Folder());
    rig.host.ScriptAnswer(MessageBoxResult::Ok);
    // -1 stays if no ProgramEnd is thrown, which keeps that case apart from the status 1 expected.
    int exitStatus = -1;
    try {
        Click(rig, f.BetButton(1));
    } catch (const ProgramEnd& end) {
        exitStatus = end.ExitStatus();
    }
    EXPECT_EQ(exitStatus, 1) << "the game ends, with a failing status";
    ASSERT_EQ(rig.host.MessageBoxes().size(), 1u);
    const std::string& text = rig.host.MessageBoxes().front().request.text;
    EXPECT_NE(text.find("The credits could not be saved, so the game ends now"), std::string::npos) << text;
    EXPECT_NE(
        text.find("settings file " + rig.store.FileFor(kMeterApplication).string() + ": cannot"), std::string::npos)
        << text;
    EXPECT_FALSE(f.Spinning());
}

} // namespace
} // namespace velmora
