// The main window's side features in virtual time: the free-games series, the score card,
// autoplay and the double-up from the main window.

#include "app/GameWindowRig.h"
#include "operator/ScoreCardWindow.h"
#include "platform/ProgramEnd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using testing::Credits;
using testing::FindSeed;
using testing::GameWindowRig;
using testing::PredictedGame;
using testing::PredictFirstGame;


// ---- Free games ---------------------------------------------------------------------------

TEST(FreeGames, InformationLineTexts)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // A zero in either field drops its half of the text. The separator belongs to the won half, so
    // 0 to go with 40 won gives a caption that starts with " - ".
    struct Case {
        int toGo;
        std::int64_t won;
        const char* text;
    };
    for (const Case& c : { Case { 3, 25, "3 free games to go - 25 won in free games" },
             Case { 1, 0, "1 free game to go" }, Case { 0, 40, " - 40 won in free games" }, Case { 0, 0, "" } }) {
        rig.S().freeGamesToGo = c.toGo;
        rig.S().freeGamesWon = c.won;
        f.FreeGamesInfoChanged();
        EXPECT_EQ(f.freeGamesInfo.Caption(), c.text);
    }
    // At -1 no series is on and the call must leave the caption alone. The marker text shows this;
    // an empty caption could not be told from the rewrite that 0 and 0 give.
    rig.S().freeGamesToGo = -1;
    f.freeGamesInfo.SetCaption("unchanged");
    rig.S().freeGamesWon = 0;
    f.FreeGamesInfoChanged();
    EXPECT_EQ(f.freeGamesInfo.Caption(), "unchanged");

    rig.S().freeGamesToGo = 0;
    rig.S().freeGamesWon = 40;
    // For the same 0 and 40 the series-ended screen writes its own wording, without the leading
    // separator checked above.
    f.ShowFreeGames(FreeGamesScreen::SeriesEnded);
    EXPECT_EQ(f.freeGamesInfo.Caption(), "40 won in free games");
}

std::uint64_t TriggeringSeed()
{
    // Three scatters are what the tests below take as a trigger. They pass the seed to a fresh rig
    // and play at once, so that the game they get is the predicted one.
    return FindSeed([](const PredictedGame& g) { return g.score.scatterCount >= 3; });
}

TEST(FreeGames, ATriggerThatAwardsNoneArmsAndEndsTheSeriesWithoutAFreeGame)
{
    GameWindowRig rig(TriggeringSeed());
    GameWindow& f = *rig.window;
    rig.S().credits = 20;
    // A game first, so that the previous count is -1 as in any game after the first of a run.
    rig.S().freeGamesToGoBefore = -1;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    // Guards the premise: if the window's spin did not match the prediction, the checks below
    // would be about an ordinary game.
    ASSERT_GE(f.Spin().GetScoring().ScatterCount(), 3);
    // The count stands at 0, not -1: the series is over but has not been cleared away. That is why
    // the information line is still visible, with an empty text, while the bet buttons are already
    // back.
    EXPECT_EQ(rig.S().freeGamesToGo, 0);
    EXPECT_TRUE(f.BetButton(1).Visible());
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), "");
    EXPECT_FALSE(f.doubleUpButton.Visible()) << "no double-up for the game that triggers a series";

    const std::int64_t playedMeter = rig.Meter(CreditMeters::kCredPlayed);
    f.BetButton(1).PerformClick();
    // Read straight after the click and before the game settles: the stake is taken and the
    // finished series cleared when the paid game starts, not when it ends.
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter + 1) << "the next game is paid";
    EXPECT_EQ(rig.S().freeGamesToGo, -1);
    EXPECT_FALSE(f.freeGamesInfo.Visible());
    rig.Settle();
    EXPECT_EQ(ReadGamesPlayed(rig.store), 2);
}

TEST(FreeGames, AWholeSeriesPlaysThroughWhenATriggerAwardsGames)
{
    GameWindowRig rig(TriggeringSeed());
    GameWindow& f = *rig.window;
    // Without this call a trigger awards no games, as the test before shows, so it has to come
    // before the triggering game.
    f.GetMachine().SetFreeGamesAwarded(3);
    rig.S().credits = 20;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    ASSERT_EQ(rig.S().freeGamesToGo, 3);

    // Waiting for release: the wager rows make way for the free-games button.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(f.BetButton(i).Visible());
        EXPECT_FALSE(f.LinesButton(i).Visible());
    }
    EXPECT_TRUE(f.playFreeGamesButton.Visible());
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), "3 free games to go");
    EXPECT_FALSE(f.doubleUpButton.Visible());
    rig.RunFor(2000);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1) << "no free game before the button is pressed";

    const std::int64_t playedMeter = rig.Meter(CreditMeters::kCredPlayed);
    // The sum does not change when a pending win is banked, so it can be compared across the
    // series whatever is still pending. With 19 credits left after the stake and a win of 5, it is
    // 24 both before banking (19 + 5) and after (24 + 0).
    const std::int64_t credits = rig.S().credits + rig.S().lastWin;
    f.playFreeGamesButton.PerformClick();
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    EXPECT_TRUE(rig.S().freeGamesReleased);

    std::int64_t freeWins = 0;
    for (int game = 1; game <= 3; ++game) {
        ASSERT_TRUE(rig.RunUntil([&] { return f.Spinning(); }, 5000)) << "free game " << game;
        // The count drops when a free game starts, not when it ends, so during the three spins it
        // reads 2, 1 and 0.
        EXPECT_EQ(rig.S().freeGamesToGo, 3 - game);
        EXPECT_EQ(f.stakeFigure.Caption(), "1");
        rig.Settle();
        // After a settled game the offer holds what that game won, which makes it usable for the
        // sum compared with freeGamesWon below. The button has to stay hidden even when this
        // amount is above zero.
        freeWins += rig.S().doubleUpOffer;
        EXPECT_FALSE(f.doubleUpButton.Visible());
    }
    // Time for a surplus free game to start. The triggering game and three free ones make 4, and a
    // further one would raise the count.
    rig.RunFor(2000);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 4) << "free games count as games";
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter) << "free games take no stake";
    EXPECT_EQ(rig.S().freeGamesToGo, 0);
    EXPECT_EQ(rig.S().freeGamesWon, freeWins);
    EXPECT_EQ(rig.S().credits + rig.S().lastWin, credits + freeWins) << "free games take nothing";
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(f.BetButton(i).Visible());
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), freeWins > 0 ? std::to_string(freeWins) + " won in free games" : "");

    // The next paid game ends the series.
    f.BetButton(1).PerformClick();
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter + 1);
    EXPECT_EQ(rig.S().freeGamesToGo, -1);
    EXPECT_FALSE(f.freeGamesInfo.Visible());
    rig.Settle();
}

// ---- Score card --------------------------------------------------------------------------

TEST(ScoreCard, OpensModalWhenIdleAndIsRefusedDuringAGame)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    bool shown = false;
    // The probe must be armed before the click. The click runs the card's modal loop and returns
    // when the card is closed, so nothing after it could press the exit button.
    rig.probe.When([&] { return rig.loop.ActiveModal() != nullptr; },
        [&] {
            auto* card = dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal());
            // A fatal assertion inside a lambda leaves just the lambda. It keeps the null pointer
            // from being used, and the test itself goes on and then fails on shown.
            ASSERT_NE(card, nullptr);
            shown = card->Visible();
            card->exitButton.PerformClick();
        });
    f.scoreCardButton.PerformClick(); // returns when the card is closed
    EXPECT_TRUE(shown);
    EXPECT_EQ(rig.loop.ActiveModal(), nullptr);

    // A card opened during the game would be closed again by this second probe.
    testing::Probe closer(rig.loop);
    bool openedDuringGame = false;
    closer.When([&] { return rig.loop.ActiveModal() != nullptr; },
        [&] {
            openedDuringGame = true;
            if (auto* card = dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal()))
                card->exitButton.PerformClick();
        });
    rig.S().credits = 10;
    f.BetButton(1).PerformClick();
    // Shows that the click really happened during the spin. Without it, openedDuringGame would
    // also stay false if the probe had not fired at all.
    bool tried = false;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            f.scoreCardButton.PerformClick();
            tried = true;
        });
    rig.Settle();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(openedDuringGame);
}

// ---- Autoplay and the double-up -----------------------------------------------------------

TEST(Autoplay, StartsTheNextGameOnlyAfterTheCountUp)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 3;
    f.autoplayButton.PerformClick();
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlayStop));
    // Watches every millisecond, inside the spin loop too, that no game spins while a win is
    // still being counted up.
    int spinsDuringCountUp = 0;
    int looksDuringSpins = 0;
    int looksDuringCountUps = 0;
    // The counting is a side effect of the condition. Because the condition returns false each
    // time, the probe stays armed and goes on looking, and the empty action does not run.
    rig.probe.When(
        [&] {
            spinsDuringCountUp += f.Spinning() && rig.S().countUpRemaining > 0;
            looksDuringSpins += f.Spinning();
            looksDuringCountUps += rig.S().countUpRemaining > 0;
            return false;
        },
        [] {});
    // Three credits at one a game: autoplay plays until the credits run out, then opens the menu.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.S().autoplayOn; }, 120'000));
    EXPECT_EQ(spinsDuringCountUp, 0);
    EXPECT_GT(looksDuringSpins, 0) << "the watcher looked inside the spins";
    EXPECT_GT(looksDuringCountUps, 0) << "and during count-ups, or the run had no win to count";
    // Three is the lower bound, not the exact count: a banked win pays for further games. Three
    // credits and a win of 2, for example, are enough for five.
    EXPECT_GE(ReadGamesPlayed(rig.store), 3);
    EXPECT_LT(rig.S().credits, 1);
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
}

TEST(Autoplay, NothingStartsOrIsBankedWhileAWinIsGambled)
{
    // The win must be large enough for its count-up to be still running when the gamble starts,
    // and the game must not trigger a series, since that would keep the double-up button hidden.
    const std::uint64_t seed
        = FindSeed([](const PredictedGame& g) { return Credits(g, 1, 1) >= 10 && g.score.scatterCount < 3; });
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    rig.S().credits = 50;
    f.autoplayButton.PerformClick();
    ASSERT_TRUE(rig.RunUntil([&] { return f.doubleUpButton.Visible(); }, 5000));
    const std::int64_t stake = rig.S().doubleUpOffer;
    ASSERT_GT(rig.S().countUpRemaining, 0);

    f.doubleUpButton.PerformClick();
    ASSERT_NE(f.DoubleUp(), nullptr);
    ASSERT_TRUE(f.GetMachine().WinBeingGambled());
    EXPECT_EQ(f.DoubleUp()->GambleAmount(), stake);
    // The amount has moved to the double-up window, so the offer is cleared and the same win
    // cannot be staked a second time.
    EXPECT_EQ(rig.S().doubleUpOffer, 0);
    EXPECT_FALSE(f.doubleUpButton.Visible());
    EXPECT_FALSE(f.GetMachine().CreditsSettled());

    // The count-up ends and the autoplay poll keeps running, but no game starts and the
    // gambled stake is not banked into the credits.
    const std::int64_t credits = rig.S().credits;
    // Long enough for the count-up to finish, after which autoplay would normally bank the win and
    // start the next game. The open gamble alone has to hold both back.
    rig.RunFor(4000);
    EXPECT_EQ(rig.S().countUpRemaining, 0);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    EXPECT_EQ(rig.S().credits, credits);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 0);

    // Taking the win hands it back as the pending win; then autoplay goes on and banks it.
    f.DoubleUp()->takeWinButton.PerformClick();
    EXPECT_FALSE(f.GetMachine().WinBeingGambled());
    EXPECT_EQ(rig.S().lastWin, stake);
    ASSERT_TRUE(rig.RunUntil([&] { return ReadGamesPlayed(rig.store) == 2; }, 5000));
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), stake);
    // The banked stake comes in and the second game's one credit goes out. From 50 credits the
    // first game leaves 49, so a win of 10 would give 49 + 10 - 1 = 58.
    EXPECT_EQ(rig.S().credits, credits + stake - 1);
    // Autoplay is still on, and this second click switches it off so that no further game follows
    // while the rig settles.
    f.autoplayButton.PerformClick();
    rig.Settle();
}

TEST(DoubleUp, APercentTypeGambleTakesTheStakeFromTheReturnedTotal)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(true);
    // No game is played here: the total and the offer are set by hand, so the figures below follow
    // from these two alone. Gambling 40 out of 100 leaves 60.
    rig.S().returnedTotal = 100;
    rig.S().doubleUpOffer = 40;
    f.ShowDoubleUpOffer(rig.S().doubleUpOffer > 0);
    ASSERT_TRUE(f.doubleUpButton.Visible());
    f.doubleUpButton.PerformClick();
    EXPECT_EQ(rig.S().returnedTotal, 60);
    EXPECT_EQ(f.winFigure.Caption(), "40");
    f.GetMachine().CountUpWins(80); // as a gamble that doubled the stake hands it back
    // The amount is added while the count-up runs, not by the call itself, so virtual time has to
    // pass before 60 + 80 = 140 can be read.
    rig.RunFor(1500);
    EXPECT_EQ(rig.S().returnedTotal, 140);
}

} // namespace
} // namespace velmora
