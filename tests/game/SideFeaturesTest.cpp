// The main window's side features in virtual time: the free-games series, the score card,
// autoplay and the double-up from the main window.

#include "app/Form1Rig.h"
#include "operator/ScoreCardWindow.h"
#include "platform/ProgramEnd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using testing::Credits;
using testing::FindSeed;
using testing::Form1Rig;
using testing::PredictedGame;
using testing::PredictFirstGame;


// ---- Free games ---------------------------------------------------------------------------

TEST(FreeGames, InformationLineTexts)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    struct Case {
        int toGo;
        std::int64_t won;
        const char* text;
    };
    for (const Case& c : { Case { 3, 25, "3 free games to go - 25 won in free games" },
             Case { 1, 0, "1 free game to go" }, Case { 0, 40, " - 40 won in free games" }, Case { 0, 0, "" } }) {
        rig.S().FreeGamesToGo = c.toGo;
        rig.S().FreeGamesWon = c.won;
        f.UpdateFreeGamesInfo();
        EXPECT_EQ(f.lblFreeInfo.Caption(), c.text);
    }
    rig.S().FreeGamesToGo = -1;
    f.lblFreeInfo.SetCaption("unchanged");
    rig.S().FreeGamesWon = 0;
    f.UpdateFreeGamesInfo();
    EXPECT_EQ(f.lblFreeInfo.Caption(), "unchanged");

    rig.S().FreeGamesToGo = 0;
    rig.S().FreeGamesWon = 40;
    f.FreeGamesDisplay("show");
    EXPECT_EQ(f.lblFreeInfo.Caption(), "40 won in free games");
}

TEST(FreeGames, AnUnknownDisplayOperationEndsTheProgramAfterAMessage)
{
    Form1Rig rig;
    rig.host.ScriptAnswer(MessageBoxResult::Ok);
    EXPECT_THROW(rig.form->FreeGamesDisplay("hide"), ProgramEnd);
    ASSERT_EQ(rig.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.host.MessageBoxes()[0].request.title, "Problem Encountered");
    EXPECT_EQ(rig.host.MessageBoxes()[0].request.text, "Unknown operation hide");
}

std::uint64_t TriggeringSeed()
{
    return FindSeed([](const PredictedGame& g) { return g.score.scatterCount >= 3; });
}

TEST(FreeGames, ATriggerThatAwardsNoneArmsAndEndsTheSeriesWithoutAFreeGame)
{
    Form1Rig rig(TriggeringSeed());
    Form1& f = *rig.form;
    rig.S().credits = 20;
    // A game first, so that the previous count is -1 as in any game after the first of a run.
    rig.S().PrevFreeGamesToGo = -1;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    ASSERT_GE(f.Spin().GetScoring().ScatterCount(), 3);
    EXPECT_EQ(rig.S().FreeGamesToGo, 0);
    EXPECT_TRUE(f.cmdBet(1).Visible());
    EXPECT_FALSE(f.cmdGoPlayFree.Visible());
    EXPECT_TRUE(f.lblFreeInfo.Visible());
    EXPECT_EQ(f.lblFreeInfo.Caption(), "");
    EXPECT_FALSE(f.cmdDoubleUp.Visible()) << "no double-up for the game that triggers a series";

    const std::int64_t playedMeter = rig.Meter(CreditMeters::kCredPlayed);
    f.cmdBet(1).PerformClick();
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter + 1) << "the next game is paid";
    EXPECT_EQ(rig.S().FreeGamesToGo, -1);
    EXPECT_FALSE(f.lblFreeInfo.Visible());
    rig.Settle();
    EXPECT_EQ(ReadGamesPlayed(rig.store), 2);
}

TEST(FreeGames, AWholeSeriesPlaysThroughWhenATriggerAwardsGames)
{
    Form1Rig rig(TriggeringSeed());
    Form1& f = *rig.form;
    f.SetFreeGamesAwarded(3);
    rig.S().credits = 20;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    ASSERT_EQ(rig.S().FreeGamesToGo, 3);

    // Waiting for release: the wager rows make way for the free-games button.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(f.cmdBet(i).Visible());
        EXPECT_FALSE(f.cmdPlayLines(i).Visible());
    }
    EXPECT_TRUE(f.cmdGoPlayFree.Visible());
    EXPECT_TRUE(f.lblFreeInfo.Visible());
    EXPECT_EQ(f.lblFreeInfo.Caption(), "3 free games to go");
    EXPECT_FALSE(f.cmdDoubleUp.Visible());
    rig.RunFor(2000);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1) << "no free game before the button is pressed";

    const std::int64_t playedMeter = rig.Meter(CreditMeters::kCredPlayed);
    const std::int64_t credits = rig.S().credits + rig.S().lastWin;
    f.cmdGoPlayFree.PerformClick();
    EXPECT_FALSE(f.cmdGoPlayFree.Visible());
    EXPECT_TRUE(rig.S().FreeGamesReleased);

    std::int64_t freeWins = 0;
    for (int game = 1; game <= 3; ++game) {
        ASSERT_TRUE(rig.RunUntil([&] { return f.Spinning(); }, 5000)) << "free game " << game;
        EXPECT_EQ(rig.S().FreeGamesToGo, 3 - game);
        EXPECT_EQ(f.lblBetValue.Caption(), "1");
        rig.Settle();
        freeWins += rig.S().DoubUpStake;
        EXPECT_FALSE(f.cmdDoubleUp.Visible());
    }
    rig.RunFor(2000);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 4) << "free games count as games";
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter) << "free games take no stake";
    EXPECT_EQ(rig.S().FreeGamesToGo, 0);
    EXPECT_EQ(rig.S().FreeGamesWon, freeWins);
    EXPECT_EQ(rig.S().credits + rig.S().lastWin, credits + freeWins) << "free games take nothing";
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(f.cmdBet(i).Visible());
    EXPECT_TRUE(f.lblFreeInfo.Visible());
    EXPECT_EQ(f.lblFreeInfo.Caption(), freeWins > 0 ? std::to_string(freeWins) + " won in free games" : "");

    // The next paid game ends the series.
    f.cmdBet(1).PerformClick();
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), playedMeter + 1);
    EXPECT_EQ(rig.S().FreeGamesToGo, -1);
    EXPECT_FALSE(f.lblFreeInfo.Visible());
    rig.Settle();
}

// ---- Score card --------------------------------------------------------------------------

TEST(ScoreCard, OpensModalWhenIdleAndIsRefusedDuringAGame)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    bool shown = false;
    rig.probe.When([&] { return rig.loop.ActiveModal() != nullptr; },
        [&] {
            auto* card = dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal());
            ASSERT_NE(card, nullptr);
            shown = card->Visible();
            card->exitButton.PerformClick();
        });
    f.cmdScoreCard.PerformClick(); // returns when the card is closed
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
    f.cmdBet(1).PerformClick();
    bool tried = false;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            f.cmdScoreCard.PerformClick();
            tried = true;
        });
    rig.Settle();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(openedDuringGame);
}

// ---- Autoplay and the double-up -----------------------------------------------------------

TEST(Autoplay, StartsTheNextGameOnlyAfterTheCountUp)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = 3;
    f.AutoPlay.PerformClick();
    EXPECT_TRUE(f.AutoPlay.GetPicture().SameAs(f.Pictures().autoPlayStop));
    // Watches every millisecond, inside the spin loop too, that no game spins while a win is
    // still being counted up.
    int spinsDuringCountUp = 0;
    int looksDuringSpins = 0;
    int looksDuringCountUps = 0;
    rig.probe.When(
        [&] {
            spinsDuringCountUp += f.Spinning() && rig.S().CountUpRemaining > 0;
            looksDuringSpins += f.Spinning();
            looksDuringCountUps += rig.S().CountUpRemaining > 0;
            return false;
        },
        [] {});
    // Three credits at one a game: autoplay plays until the credits run out, then opens the menu.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.S().AutoPlayOn; }, 120'000));
    EXPECT_EQ(spinsDuringCountUp, 0);
    EXPECT_GT(looksDuringSpins, 0) << "the watcher looked inside the spins";
    EXPECT_GT(looksDuringCountUps, 0) << "and during count-ups, or the run had no win to count";
    EXPECT_GE(ReadGamesPlayed(rig.store), 3);
    EXPECT_LT(rig.S().credits, 1);
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    EXPECT_TRUE(f.AutoPlay.GetPicture().SameAs(f.Pictures().autoPlay));
}

TEST(Autoplay, NothingStartsOrIsBankedWhileAWinIsGambled)
{
    const std::uint64_t seed
        = FindSeed([](const PredictedGame& g) { return Credits(g, 1, 1) >= 10 && g.score.scatterCount < 3; });
    Form1Rig rig(seed);
    Form1& f = *rig.form;
    rig.S().credits = 50;
    f.AutoPlay.PerformClick();
    ASSERT_TRUE(rig.RunUntil([&] { return f.cmdDoubleUp.Visible(); }, 5000));
    const std::int64_t stake = rig.S().DoubUpStake;
    ASSERT_GT(rig.S().CountUpRemaining, 0);

    f.cmdDoubleUp.PerformClick();
    ASSERT_NE(f.DoubleUp(), nullptr);
    ASSERT_TRUE(f.DoubleUpOpen());
    EXPECT_EQ(f.DoubleUp()->GambleAmount(), stake);
    EXPECT_EQ(rig.S().DoubUpStake, 0);
    EXPECT_FALSE(f.cmdDoubleUp.Visible());
    EXPECT_FALSE(f.CreditsSettled());

    // The count-up ends and the autoplay poll keeps running, but no game starts and the
    // gambled stake is not banked into the credits.
    const std::int64_t credits = rig.S().credits;
    rig.RunFor(4000);
    EXPECT_EQ(rig.S().CountUpRemaining, 0);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    EXPECT_EQ(rig.S().credits, credits);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 0);

    // Taking the win hands it back as the pending win; then autoplay goes on and banks it.
    f.DoubleUp()->takeWinButton.PerformClick();
    EXPECT_FALSE(f.DoubleUpOpen());
    EXPECT_EQ(rig.S().lastWin, stake);
    ASSERT_TRUE(rig.RunUntil([&] { return ReadGamesPlayed(rig.store) == 2; }, 5000));
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), stake);
    EXPECT_EQ(rig.S().credits, credits + stake - 1);
    f.AutoPlay.PerformClick();
    rig.Settle();
}

TEST(DoubleUp, APercentTypeGambleTakesTheStakeFromTheReturnedTotal)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    f.SetGameType(true);
    rig.S().returnedTotal = 100;
    rig.S().DoubUpStake = 40;
    f.UpdateDoubleUpButton();
    ASSERT_TRUE(f.cmdDoubleUp.Visible());
    f.cmdDoubleUp.PerformClick();
    EXPECT_EQ(rig.S().returnedTotal, 60);
    EXPECT_EQ(f.lblWonValue.Caption(), "40");
    f.CountUpWins(80); // as a gamble that doubled the stake hands it back
    rig.RunFor(1500);
    EXPECT_EQ(rig.S().returnedTotal, 140);
}

} // namespace
} // namespace velmora
