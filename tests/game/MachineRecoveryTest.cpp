// The program can end at any moment, by Quit, a closed window, a signal or a power cut: whatever the
// moment, the next start finds the same money as a run that went on, counts the game that was in
// progress exactly once and completes it without a new draw, and keeps the journal of the last
// games. A machine "ends" here by being dropped between two steps; a new one on the same settings
// folder resumes. Every figure is checked against an account scored with the pure scoring
// functions.

#include "game/MoneyAccount.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace velmora {
namespace {

using test::MachineRig;
using test::NextRun;

test::MeterReading Meters(Machine& machine) { return test::ReadMeters(machine.Meters()); }

std::uint64_t WinningSeed()
{
    return test::SeedWhoseFirstGame([](const test::DrawnGame& g) { return SpinCredits(g.score, 9, 2) > 0; });
}

// Where the program ends in the script below.
enum class EndsAt {
    Never,
    AfterCreditsWentOn,
    AfterTheStake,         // the reels have just started
    AfterTheReelsStopped,  // the end-of-game pause
    DuringTheCountUp,      // the win is pending, being counted up
    AfterTheGambleStarted, // no card drawn yet
    AfterTheFirstCard,     // drawn and recorded, not yet shown
    AfterTheGamble,        // the gamble's result is the pending win
};

const char* Name(EndsAt at)
{
    switch (at) {
    case EndsAt::Never:
        return "never";
    case EndsAt::AfterCreditsWentOn:
        return "after the credits went on";
    case EndsAt::AfterTheStake:
        return "after the stake";
    case EndsAt::AfterTheReelsStopped:
        return "after the reels stopped";
    case EndsAt::DuringTheCountUp:
        return "during the count-up";
    case EndsAt::AfterTheGambleStarted:
        return "after the gamble started";
    case EndsAt::AfterTheFirstCard:
        return "after the first card";
    case EndsAt::AfterTheGamble:
        return "after the gamble";
    }
    return "?";
}

struct Outcome {
    std::int64_t credits = 0;
    std::int64_t pending = 0;
    test::MeterReading meters;
    std::int64_t games = 0;
    std::size_t journal = 0;
};

// 500 credits on, one game at 9 lines x 2 that wins, its win gambled on red once (the card is the
// drawn suit `suit`) when `gamble`, ending the program at `endsAt`; the next run resumes. What the
// next run (or the one run) holds at rest.
Outcome Play(std::uint64_t seed, bool gamble, int suit, EndsAt endsAt, test::MoneyAccount& account)
{
    MachineRig rig(seed);
    std::unique_ptr<NextRun> next;
    const auto endHere = [&](EndsAt at) {
        if (endsAt != at)
            return false;
        next = std::make_unique<NextRun>(rig);
        return true;
    };

    rig.AddCredits(500);
    if (!endHere(EndsAt::AfterCreditsWentOn)) {
        EXPECT_TRUE(rig.machine.ChooseLines(9));
        rig.machine.PlayAtBet(2);
        account.GameStarted(test::GameType::Credits, 18);
        std::array<int, kReelCount> stops {};
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = WrapStop(rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
        account.GameStopped(stops, rig.view.rowOrder, 9, 2);
        if (!endHere(EndsAt::AfterTheStake)) {
            rig.StopReels();
            if (!endHere(EndsAt::AfterTheReelsStopped)) {
                rig.Fire(MachineTimer::EndOfGame);
                if (!endHere(EndsAt::DuringTheCountUp) && gamble) {
                    const std::int64_t amount = rig.machine.StartGamble().value_or(-1);
                    if (!endHere(EndsAt::AfterTheGambleStarted)) {
                        const GambleCard card { false, 1, suit };
                        const std::int64_t after = account.CardDrawn(
                            test::GameType::Credits, amount, { test::CardChoice::Kind::Colour, 1 }, suit);
                        rig.machine.CardDrawn(card, after);
                        if (!endHere(EndsAt::AfterTheFirstCard)) {
                            rig.machine.GambleEnded(after);
                            endHere(EndsAt::AfterTheGamble);
                        }
                    }
                }
            }
        }
    }
    Machine& machine = next ? next->machine : rig.machine;
    if (!next)
        rig.FinishGame();
    Outcome outcome { machine.State().credits, machine.State().lastWin, Meters(machine), rig.GamesPlayed(),
        machine.LastGames().size() };
    return outcome;
}

TEST(Recovery, WhereverTheProgramEndsTheNextStartHoldsWhatARunThatWentOnHolds)
{
    const std::uint64_t seed = WinningSeed();
    ASSERT_NE(seed, 0u);
    const test::DrawnGame game = test::FirstGameOfSeed(seed);
    const std::int64_t win = SpinCredits(game.score, 9, 2);

    struct Case {
        EndsAt endsAt;
        bool gamble;
        int suit; // the card drawn: 2 hearts (red, won), 0 spades (lost)
    };
    const Case cases[] = {
        { EndsAt::AfterCreditsWentOn, false, 0 },
        { EndsAt::AfterTheStake, false, 0 },
        { EndsAt::AfterTheReelsStopped, false, 0 },
        { EndsAt::DuringTheCountUp, false, 0 },
        { EndsAt::AfterTheGambleStarted, true, 2 },
        { EndsAt::AfterTheFirstCard, true, 2 },
        { EndsAt::AfterTheFirstCard, true, 0 },
        { EndsAt::AfterTheGamble, true, 2 },
        { EndsAt::AfterTheGamble, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.endsAt)) + (c.gamble ? ", gambled, suit " + std::to_string(c.suit) : ""));
        // The run that went on: the same draws, the gamble taken at the same point.
        test::MoneyAccount goesOnAccount({}, 0);
        const bool gambleGoesOn = c.gamble && c.endsAt != EndsAt::AfterTheGambleStarted;
        const Outcome goesOn = c.endsAt == EndsAt::AfterCreditsWentOn
            ? Outcome { 500, 0, { 500, 0, 0, 0 }, 0, 0 }
            : Play(seed, gambleGoesOn, c.suit, EndsAt::Never, goesOnAccount);
        test::MoneyAccount endedAccount({}, 0);
        const Outcome ended = Play(seed, c.gamble, c.suit, c.endsAt, endedAccount);

        EXPECT_EQ(ended.credits, goesOn.credits);
        EXPECT_EQ(ended.pending, goesOn.pending);
        EXPECT_EQ(ended.meters, goesOn.meters);
        EXPECT_EQ(ended.games, goesOn.games) << "the game was counted once";
        EXPECT_EQ(ended.journal, goesOn.journal) << "and recalled once";
        // The account scored apart: the pending win is what the game and its card earned.
        test::MoneyShown shown { ended.credits, ended.pending, 0 };
        EXPECT_EQ(endedAccount.Check(ended.meters, test::GameType::Credits, shown), "");
        if (c.endsAt != EndsAt::AfterCreditsWentOn && !c.gamble) {
            EXPECT_EQ(ended.pending, win);
        }
    }
}

TEST(Recovery, AGameInProgressIsCompletedFromItsRecordWithoutANewDrawOrASecondStake)
{
    const std::uint64_t seed = WinningSeed();
    const test::DrawnGame game = test::FirstGameOfSeed(seed);
    MachineRig rig(seed);
    rig.AddCredits(100);
    ASSERT_TRUE(rig.machine.ChooseLines(9));
    rig.machine.PlayAtBet(2);
    ASSERT_TRUE(rig.view.reelsSpinning);

    NextRun next(rig, 12345);
    EXPECT_EQ(next.view.spins, 0) << "no new spin";
    ASSERT_TRUE(next.view.stoppedReels.has_value());
    EXPECT_EQ(*next.view.stoppedReels, game.stopStops);
    EXPECT_EQ(next.view.rowOrder, game.rowOrder);
    EXPECT_TRUE(next.view.winLinesShown);
    EXPECT_EQ(next.machine.State().credits, 82);
    EXPECT_EQ(next.machine.State().lastWin, SpinCredits(game.score, 9, 2));
    EXPECT_EQ(next.machine.Meters().Read(CreditMeters::kCredPlayed), 18);
    EXPECT_EQ(rig.GamesPlayed(), 1);
    const std::vector<RecalledGame> games = next.machine.LastGames();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].recovered);
    EXPECT_EQ(games[0].stopStops, game.stopStops);

    // A third run finds nothing left to complete.
    NextRun third(rig, 777);
    EXPECT_FALSE(third.view.stoppedReels.has_value());
    EXPECT_EQ(third.machine.State().lastWin, next.machine.State().lastWin);
    EXPECT_EQ(third.machine.LastGames().size(), 1u);
    EXPECT_EQ(rig.GamesPlayed(), 1);
}

TEST(Recovery, AGambleOpenAtTheEndIsSettledByItsLastCardInTheJournalAndSaid)
{
    // Cards of a red choice: hearts (2) wins, spades (0) loses. The program ends after the last one
    // was recorded and before the double-up window ended the gamble (a lost card is shown for two
    // seconds first, with nothing gambled any more).
    struct Case {
        const char* name;
        bool percentType;
        std::vector<int> suits;
        int times; // what the gamble comes to, in wins
    };
    const Case cases[] = {
        { "no card drawn yet", false, {}, 1 },
        { "a card won", false, { 2 }, 2 },
        { "a card lost", false, { 0 }, 0 },
        { "a card won, then one lost", false, { 2, 0 }, 0 },
        { "Percent type, a card won", true, { 2 }, 2 },
        { "Percent type, a card lost", true, { 0 }, 0 },
    };
    const std::uint64_t seed = WinningSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig(seed);
        if (c.percentType)
            rig.machine.SetGameType(true);
        else
            rig.AddCredits(300);
        ASSERT_TRUE(rig.machine.ChooseLines(9));
        ASSERT_TRUE(rig.PlayWholeGame(2));
        const std::int64_t win = rig.machine.StartGamble().value_or(0);
        ASSERT_GT(win, 0);
        std::int64_t amount = win;
        for (int suit : c.suits) {
            const GambleCard card { false, 1, suit };
            amount = card.Won() ? amount * 2 : 0;
            rig.machine.CardDrawn(card, amount);
        }
        ASSERT_EQ(amount, win * c.times);

        MachineRecord record(rig.store);
        const Recovery recovery = record.Recover();
        EXPECT_EQ(recovery.money.pendingWin, c.percentType ? 0 : amount);
        EXPECT_EQ(recovery.money.credits, c.percentType ? 0 : 282);
        std::string notes;
        for (const std::string& note : recovery.notes)
            notes += note + "\n";
        EXPECT_EQ(recovery.notes.size(), 1u) << notes;
        EXPECT_NE(notes.find("a gamble was open"), std::string::npos) << notes;
        const std::vector<RecalledGame> games = record.LastGames();
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].cards.size(), c.suits.size());
        EXPECT_EQ(games[0].gambleResult, amount);

        // Settled once: the next start finds nothing open.
        const Recovery again = record.Recover();
        EXPECT_TRUE(again.notes.empty());
        EXPECT_EQ(again.money.pendingWin, recovery.money.pendingWin);
        EXPECT_EQ(record.LastGames(), games);
    }
}

TEST(Recovery, TheGamesCounterOneShortAfterAnEndBetweenTheStakeAndTheCountIsMadeUp)
{
    MachineRig rig(WinningSeed());
    rig.AddCredits(100);
    rig.machine.PlayAtBet(1);
    ASSERT_EQ(rig.GamesPlayed(), 1);
    // As if the program had ended after recording the game but before counting it.
    rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, " 0");
    NextRun next(rig);
    EXPECT_EQ(rig.GamesPlayed(), 1);
}

TEST(Recovery, CreditsAndThePendingWinSurviveQuit)
{
    const std::uint64_t seed = WinningSeed();
    MachineRig rig(seed);
    rig.AddCredits(300);
    ASSERT_TRUE(rig.machine.ChooseLines(9));
    ASSERT_TRUE(rig.PlayWholeGame(2));
    const std::int64_t pending = rig.machine.State().lastWin;
    ASSERT_GT(pending, 0);

    NextRun next(rig);
    EXPECT_EQ(next.machine.State().credits, 282);
    EXPECT_EQ(next.machine.State().lastWin, pending);
    EXPECT_TRUE(next.view.winFigureShown);
    EXPECT_FALSE(next.view.stoppedReels.has_value());
    // The pending win is banked by the next game as any other.
    EXPECT_TRUE(next.machine.PlayAtBet(1));
    EXPECT_EQ(next.machine.State().credits, 282 + pending - 1);
    EXPECT_EQ(next.machine.Meters().Read(CreditMeters::kCredWon), pending);
}

TEST(Recovery, ADamagedRecordIsKeptAsideAndTheCreditsComeBackFromTheMeters)
{
    struct Case {
        const char* name;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        { "credits not a number", kCreditsKey, "12x" },
        { "negative pending win", kPendingWinKey, "-5" },
        { "a game record cut short", kGameInProgressKey, "time=1 type=credits free=0 lines=9" },
        { "credits that do not balance", kCreditsKey, "999999" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        rig.AddCredits(1000);
        rig.machine.PayOut(); // In 1000, Out 1000
        rig.AddCredits(250);  // In 1250: 250 held
        rig.store.Write(kMeterApplication, kMachineSection, c.key, c.text);

        NextRun next(rig);
        EXPECT_EQ(next.machine.State().credits, 250);
        EXPECT_EQ(next.machine.State().lastWin, 0);
        // The file as it was is kept aside, and the store now balances again.
        bool keptAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(rig.store.Folder()))
            keptAside = keptAside || entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_TRUE(keptAside);
        EXPECT_EQ(rig.store.Read(kMeterApplication, kMachineSection, kCreditsKey, ""), "250");
        EXPECT_EQ(rig.store.Read(kMeterApplication, kMachineSection, kGameInProgressKey, "none"), "none");
    }
}

TEST(Recovery, MetersFromBeforeTheMachineKeptItsMoneyBecomeItsCredits)
{
    MachineRig rig;
    for (const auto& [key, value] : { std::pair { "CredIn", "5100" }, std::pair { "CredOut", "1764" },
             std::pair { "CredPlayed", "870" }, std::pair { "CredWon", "546" } })
        rig.store.Write(kMeterApplication, kMeterSection, key, value);
    NextRun next(rig);
    EXPECT_EQ(next.machine.State().credits, 3012);
    NextRun again(rig);
    EXPECT_EQ(again.machine.State().credits, 3012) << "taken back once, not twice";
}

TEST(Recovery, TheJournalKeepsTheLastTenGamesNewestFirstWithTheirGambles)
{
    const std::uint64_t seed = WinningSeed();
    MachineRig rig(seed);
    rig.AddCredits(1000);
    ASSERT_TRUE(rig.machine.ChooseLines(9));
    ASSERT_TRUE(rig.PlayWholeGame(2));
    const std::int64_t amount = rig.machine.StartGamble().value_or(0);
    ASSERT_GT(amount, 0);
    rig.machine.CardDrawn({ true, 2, 2 }, amount * 4);
    rig.machine.GambleEnded(amount * 4);
    rig.FinishGame();
    for (int game = 0; game < 11; ++game)
        ASSERT_TRUE(rig.PlayWholeGame(1));

    const std::vector<RecalledGame> games = rig.machine.LastGames();
    ASSERT_EQ(games.size(), 10u);
    for (const RecalledGame& game : games) {
        EXPECT_EQ(game.betPerLine, 1);
        EXPECT_EQ(game.stake, 9);
        EXPECT_EQ(game.win, SpinCredits(ScoreWindow(WindowFromStops(game.stopStops, game.rowOrder)), 9, 1));
    }
    // Two more games back the gambled one would be: it fell out, and the text of each parses back.
    MachineRig fewer(seed);
    fewer.AddCredits(1000);
    ASSERT_TRUE(fewer.machine.ChooseLines(9));
    ASSERT_TRUE(fewer.PlayWholeGame(2));
    const std::int64_t stake = fewer.machine.StartGamble().value_or(0);
    fewer.machine.CardDrawn({ true, 2, 2 }, stake * 4);
    fewer.machine.GambleEnded(stake * 4);
    fewer.FinishGame();
    ASSERT_TRUE(fewer.PlayWholeGame(1));
    const std::vector<RecalledGame> two = fewer.machine.LastGames();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].betPerLine, 2);
    EXPECT_EQ(two[1].cards, (std::vector<GambleCard> { { true, 2, 2 } }));
    EXPECT_EQ(two[1].gambleResult, stake * 4);
    EXPECT_FALSE(two[1].recovered);
}

} // namespace
} // namespace velmora
