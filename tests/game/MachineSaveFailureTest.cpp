// When a money step cannot be written (a full disk, a settings folder gone or made read-only), the
// machine stops taking money: it says so once, writes nothing more, and starts no game, gamble,
// credit or payout, so the file keeps the money as it stood before that step, whole. The next start
// takes that money back. Every figure of the next start is checked against an account scored with
// the pure scoring functions, holding only the steps that landed.

#include "game/MoneyAccount.h"
#include "support/MachineRig.h"
#include "support/UnwritableFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

using test::MachineRig;
using test::NextRun;
using test::UnwritableFolder;

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::uint64_t WinningSeed()
{
    return test::SeedWhoseFirstGame([](const test::DrawnGame& g) { return SpinCredits(g.score, 9, 2) > 0; });
}

// The money steps of one session, in order; the write of one of them fails.
enum class FailsAt {
    AddingCredits,
    TheStake,       // the game's start: stake, banked win and the game's record
    TheEndOfGame,   // the win becomes pending and the game joins the journal
    TheGambleStart, // the win goes into the double-up
    TheCard,        // a card drawn and its amount
    TheGambleEnd,   // the gamble's amount comes back as the pending win
    TheBanking,     // the next game banks the pending win and stakes again
    ThePayOut,
};

const char* Name(FailsAt at)
{
    switch (at) {
    case FailsAt::AddingCredits:
        return "adding credits";
    case FailsAt::TheStake:
        return "the stake";
    case FailsAt::TheEndOfGame:
        return "the end of game";
    case FailsAt::TheGambleStart:
        return "the gamble's start";
    case FailsAt::TheCard:
        return "the card";
    case FailsAt::TheGambleEnd:
        return "the gamble's end";
    case FailsAt::TheBanking:
        return "the banking";
    case FailsAt::ThePayOut:
        return "the payout";
    }
    return "?";
}

TEST(SaveFailure, AStepThatCannotBeWrittenStopsTheMachineAndTheNextStartHoldsTheMoneyBeforeIt)
{
    const std::uint64_t seed = WinningSeed();
    ASSERT_NE(seed, 0u);
    const FailsAt points[] = { FailsAt::AddingCredits, FailsAt::TheStake, FailsAt::TheEndOfGame,
        FailsAt::TheGambleStart, FailsAt::TheCard, FailsAt::TheGambleEnd, FailsAt::TheBanking, FailsAt::ThePayOut };
    for (const FailsAt failsAt : points) {
        SCOPED_TRACE(Name(failsAt));
        MachineRig rig(seed);
        Machine& machine = rig.machine;
        test::MoneyAccount account({}, 0);
        const std::filesystem::path file = rig.store.FileFor(kMeterApplication);
        // Runs `step` with the folder unwritable when it is the one that fails; whether it was.
        std::string before;
        const auto step = [&](FailsAt at, const std::function<void()>& run) {
            if (at != failsAt) {
                run();
                return false;
            }
            before = FileText(file);
            UnwritableFolder unwritable(rig.store.Folder());
            run();
            return true;
        };

        rig.AddCredits(100); // a first step, so that the file exists
        const bool failed = [&] {
            if (step(FailsAt::AddingCredits, [&] { rig.AddCredits(400); }))
                return true;
            EXPECT_TRUE(machine.ChooseLines(9));
            if (step(FailsAt::TheStake, [&] { machine.PlayAtBet(2); }))
                return true;
            account.GameStarted(GameType::Credits, 18);
            std::array<int, kReelCount> stops {};
            for (std::size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] = WrapStop(rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
            account.GameStopped(stops, rig.view.rowOrder, 9, 2);
            rig.StopReels();
            if (step(FailsAt::TheEndOfGame, [&] { rig.Fire(MachineTimer::EndOfGame); }))
                return true;
            std::int64_t amount = 0;
            if (step(FailsAt::TheGambleStart, [&] { amount = machine.StartGamble().value_or(Gamble()).Amount(); }))
                return true;
            // A right colour: the card wins. It enters the account once it has landed; one that
            // could not be recorded is not returned to be shown.
            const GambleChoice right = rig.ColourGuess(true);
            std::optional<CardOutcome> outcome;
            if (step(FailsAt::TheCard, [&] { outcome = machine.GambleOn(right); })) {
                EXPECT_FALSE(outcome);
                EXPECT_FALSE(machine.OpenGamble()->CardsSettled()) << "the gamble stands as it was";
                return true;
            }
            if (!outcome) {
                ADD_FAILURE() << "no card was drawn";
                return true;
            }
            account.CardDrawn(
                GameType::Credits, amount, { test::CardChoice::Kind::Colour, right.value }, outcome->card.suit);
            if (step(FailsAt::TheGambleEnd, [&] { machine.TakeWin(); }))
                return true;
            for (int tick = 0; tick < 1000 && rig.Fire(MachineTimer::CountUp); ++tick) { }
            if (step(FailsAt::TheBanking, [&] { machine.PlayAtBet(2); }))
                return true;
            account.GameStarted(GameType::Credits, 18);
            for (std::size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] = WrapStop(rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
            account.GameStopped(stops, rig.view.rowOrder, 9, 2);
            rig.FinishGame();
            return step(FailsAt::ThePayOut, [&] { machine.PayOut(); });
        }();
        ASSERT_TRUE(failed);

        // Said once, with the store's reason; nothing written then or since, with the folder back.
        ASSERT_EQ(rig.view.moneyNotSaved.size(), 1u);
        EXPECT_NE(rig.view.moneyNotSaved[0].find("settings file " + file.string() + ": cannot"), std::string::npos)
            << rig.view.moneyNotSaved[0];
        EXPECT_TRUE(machine.SaveFailed());
        EXPECT_FALSE(rig.view.autoplayShown);
        EXPECT_EQ(FileText(file), before);
        const int spins = rig.view.spins;
        rig.AddCredits(1000);
        machine.PlayAtBet(1);
        machine.ToggleAutoplay();
        machine.Poll();
        EXPECT_EQ(machine.StartGamble(), std::nullopt);
        EXPECT_EQ(machine.PayOut(), 0);
        EXPECT_EQ(rig.view.spins, spins) << "no game starts";
        EXPECT_EQ(FileText(file), before) << "nothing is written any more";
        EXPECT_EQ(rig.view.moneyNotSaved.size(), 1u);

        // The next start: the money as the account of the steps that landed has it.
        NextRun next(rig);
        EXPECT_TRUE(next.view.moneyNotSaved.empty());
        EXPECT_FALSE(next.machine.SaveFailed());
        const test::MoneyShown shown { next.machine.State().credits, next.machine.State().pendingWin, 0 };
        EXPECT_EQ(account.Check(test::ReadMeters(rig.store), GameType::Credits, shown), "");
        const std::int64_t paidOut = test::ReadMeter(rig.store, CreditMeters::kCredOut);
        EXPECT_EQ(paidOut, 0) << "the payout that could not be written did not happen";
    }
}

TEST(SaveFailure, AStartThatCannotWriteItsRecoveryTakesNoMoney)
{
    MachineRig rig;
    rig.AddCredits(250);
    const std::filesystem::path file = rig.store.FileFor(kMeterApplication);
    const std::string before = FileText(file);
    {
        UnwritableFolder unwritable(rig.store.Folder());
        NextRun next(rig);
        ASSERT_EQ(next.view.moneyNotSaved.size(), 1u);
        EXPECT_NE(next.view.moneyNotSaved[0].find("cannot"), std::string::npos) << next.view.moneyNotSaved[0];
        EXPECT_TRUE(next.machine.SaveFailed());
        next.machine.AddCredits(100);
        EXPECT_EQ(next.machine.State().credits, 0) << "no credit goes on a machine that cannot keep it";
    }
    EXPECT_EQ(FileText(file), before);
    NextRun after(rig);
    EXPECT_TRUE(after.view.moneyNotSaved.empty());
    EXPECT_EQ(after.machine.State().credits, 250);
}

} // namespace
} // namespace velmora
