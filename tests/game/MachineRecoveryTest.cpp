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

// Where the reels of the rig's game in progress land: each start stop moved on by its reel's length.
std::array<int, kReelCount> LandingStops(const MachineRig& rig)
{
    std::array<int, kReelCount> stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        stops[reel] = WrapStop(rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
    return stops;
}

struct Outcome {
    std::int64_t credits = 0;
    std::int64_t pending = 0;
    test::MeterReading meters;
    std::int64_t games = 0;
    std::size_t journal = 0;
};

// 500 credits on, one game at 9 lines x 2 that wins, its win gambled once on the colour that the
// card makes right (`cardWins`) or wrong when `gamble`, ending the program at `endsAt`; the next
// run resumes. What the next run (or the one run) holds at rest.
Outcome Play(std::uint64_t seed, bool gamble, bool cardWins, EndsAt endsAt, test::MoneyAccount& account)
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
        account.GameStarted(GameType::Credits, 18);
        account.GameStopped(LandingStops(rig), rig.view.rowOrder, 9, 2);
        if (!endHere(EndsAt::AfterTheStake)) {
            rig.StopReels();
            if (!endHere(EndsAt::AfterTheReelsStopped)) {
                rig.Fire(MachineTimer::EndOfGame);
                if (!endHere(EndsAt::DuringTheCountUp) && gamble) {
                    const std::int64_t amount = rig.machine.StartGamble().value_or(Gamble(-1)).Amount();
                    if (!endHere(EndsAt::AfterTheGambleStarted)) {
                        const GambleChoice choice = rig.ColourGuess(cardWins);
                        const std::optional<CardOutcome> outcome = rig.machine.GambleOn(choice);
                        EXPECT_TRUE(outcome);
                        account.CardDrawn(GameType::Credits, amount, { test::CardChoice::Kind::Colour, choice.value },
                            outcome ? outcome->card.suit : -1);
                        if (!endHere(EndsAt::AfterTheFirstCard)) {
                            rig.machine.TakeWin();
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
    Outcome outcome { machine.State().credits, machine.State().pendingWin, test::ReadMeters(rig.store),
        rig.GamesPlayed(), machine.LastGames().size() };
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
        bool cardWins;
    };
    const Case cases[] = {
        { EndsAt::AfterCreditsWentOn, false, false },
        { EndsAt::AfterTheStake, false, false },
        { EndsAt::AfterTheReelsStopped, false, false },
        { EndsAt::DuringTheCountUp, false, false },
        { EndsAt::AfterTheGambleStarted, true, true },
        { EndsAt::AfterTheFirstCard, true, true },
        { EndsAt::AfterTheFirstCard, true, false },
        { EndsAt::AfterTheGamble, true, true },
        { EndsAt::AfterTheGamble, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(Name(c.endsAt)) + (c.gamble ? (c.cardWins ? ", gambled, won" : ", gambled, lost") : ""));
        // The run that went on: the same draws, the gamble taken at the same point.
        test::MoneyAccount goesOnAccount({}, 0);
        const bool gambleGoesOn = c.gamble && c.endsAt != EndsAt::AfterTheGambleStarted;
        const Outcome goesOn = c.endsAt == EndsAt::AfterCreditsWentOn
            ? Outcome { 500, 0, { 500, 0, 0, 0 }, 0, 0 }
            : Play(seed, gambleGoesOn, c.cardWins, EndsAt::Never, goesOnAccount);
        test::MoneyAccount endedAccount({}, 0);
        const Outcome ended = Play(seed, c.gamble, c.cardWins, c.endsAt, endedAccount);

        EXPECT_EQ(ended.credits, goesOn.credits);
        EXPECT_EQ(ended.pending, goesOn.pending);
        EXPECT_EQ(ended.meters, goesOn.meters);
        EXPECT_EQ(ended.games, goesOn.games) << "the game was counted once";
        EXPECT_EQ(ended.journal, goesOn.journal) << "and recalled once";
        // The account scored apart: the pending win is what the game and its card earned.
        test::MoneyShown shown { ended.credits, ended.pending, 0 };
        EXPECT_EQ(endedAccount.Check(ended.meters, GameType::Credits, shown), "");
        if (c.endsAt != EndsAt::AfterCreditsWentOn && !c.gamble) {
            EXPECT_EQ(ended.pending, win);
        }
    }
}

TEST(Recovery, AKillAfterAnyCardOfAGamblePaysWhatItsCardsSettledOnce)
{
    // Each card is recorded with the amount it leaves before the machine returns it to be shown:
    // a program killed after any card of a row, won or lost, starts again with that amount as
    // the pending win, as the account settles the cards apart, and a further start changes
    // nothing.
    struct Guess {
        bool onSuit;
        bool right;
    };
    struct Case {
        const char* name;
        std::vector<Guess> guesses;
    };
    const Case cases[] = {
        { "five right", { { false, true }, { true, true }, { false, true }, { false, true }, { true, true } } },
        { "lost on the third", { { true, true }, { false, true }, { false, false } } },
    };
    const std::uint64_t seed = WinningSeed();
    for (const Case& c : cases) {
        for (std::size_t cards = 1; cards <= c.guesses.size(); ++cards) {
            SCOPED_TRACE(std::string(c.name) + ", killed after card " + std::to_string(cards));
            MachineRig rig(seed);
            test::MoneyAccount account({}, 0);
            rig.AddCredits(500);
            ASSERT_TRUE(rig.machine.ChooseLines(9));
            rig.machine.PlayAtBet(2);
            account.GameStarted(GameType::Credits, 18);
            account.GameStopped(LandingStops(rig), rig.view.rowOrder, 9, 2);
            rig.FinishGame();
            std::int64_t amount = rig.machine.StartGamble().value_or(Gamble()).Amount();
            ASSERT_GT(amount, 0);
            for (std::size_t card = 0; card < cards; ++card) {
                const Guess guess = c.guesses[card];
                const int suit = rig.NextCardSuit();
                const GambleChoice choice = guess.onSuit
                    ? GambleChoice::Suit(guess.right ? suit : (suit + 1) % kSuitCount)
                    : GambleChoice::Colour(guess.right ? ColourOf(suit) : 1 - ColourOf(suit));
                const std::optional<CardOutcome> outcome = rig.machine.GambleOn(choice);
                ASSERT_TRUE(outcome);
                amount = account.CardDrawn(GameType::Credits, amount,
                    { guess.onSuit ? test::CardChoice::Kind::Suit : test::CardChoice::Kind::Colour, choice.value },
                    outcome->card.suit);
                ASSERT_EQ(outcome->gamble.Amount(), amount);
            }

            NextRun next(rig);
            EXPECT_EQ(next.machine.State().pendingWin, amount);
            EXPECT_FALSE(next.machine.WinBeingGambled());
            const test::MoneyShown shown { next.machine.State().credits, next.machine.State().pendingWin, 0 };
            const test::MeterReading metersAfterNext = test::ReadMeters(rig.store);
            EXPECT_EQ(account.Check(metersAfterNext, GameType::Credits, shown), "");
            const std::vector<RecalledGame> games = next.machine.LastGames();
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].cards.size(), cards);
            EXPECT_EQ(games[0].gambleResult, amount);

            NextRun again(rig, 7);
            EXPECT_EQ(again.machine.State().pendingWin, amount) << "paid once";
            EXPECT_EQ(test::ReadMeters(rig.store), metersAfterNext);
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

    ::testing::internal::CaptureStderr();
    NextRun next(rig, 12345);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // What the start recovered is said on stderr, one line for each notice.
    ASSERT_FALSE(next.machine.StartNotices().empty());
    std::string notices;
    for (const std::string& notice : next.machine.StartNotices())
        notices += "velmora: " + notice + "\n";
    EXPECT_EQ(said, notices);
    EXPECT_EQ(next.view.spins, 0) << "no new spin";
    ASSERT_TRUE(next.view.stoppedReels.has_value());
    EXPECT_EQ(*next.view.stoppedReels, game.stopStops);
    EXPECT_EQ(next.view.rowOrder, game.rowOrder);
    EXPECT_TRUE(next.view.winLinesShown);
    EXPECT_EQ(next.machine.State().credits, 82);
    EXPECT_EQ(next.machine.State().pendingWin, SpinCredits(game.score, 9, 2));
    EXPECT_EQ(test::ReadMeter(rig.store, CreditMeters::kCredPlayed), 18);
    EXPECT_EQ(rig.GamesPlayed(), 1);
    const std::vector<RecalledGame> games = next.machine.LastGames();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].recovered);
    EXPECT_EQ(games[0].stopStops, game.stopStops);

    // A third run finds nothing left to complete.
    NextRun third(rig, 777);
    EXPECT_FALSE(third.view.stoppedReels.has_value());
    EXPECT_EQ(third.machine.State().pendingWin, next.machine.State().pendingWin);
    EXPECT_EQ(third.machine.LastGames().size(), 1u);
    EXPECT_EQ(rig.GamesPlayed(), 1);
}

TEST(Recovery, AGambleOpenAtTheEndIsSettledByItsLastCardInTheJournalAndSaid)
{
    // Guesses on a colour, right or wrong. The program ends after the last card was recorded and
    // before the double-up window ended the gamble (a lost card is shown for two seconds first,
    // with nothing gambled any more).
    struct Case {
        const char* name;
        GameType type;
        std::vector<bool> rightGuesses;
        int times; // what the gamble comes to, in wins
    };
    const Case cases[] = {
        { "no card drawn yet", GameType::Credits, {}, 1 },
        { "a card won", GameType::Credits, { true }, 2 },
        { "a card lost", GameType::Credits, { false }, 0 },
        { "a card won, then one lost", GameType::Credits, { true, false }, 0 },
        { "Percent type, a card won", GameType::Percent, { true }, 2 },
        { "Percent type, a card lost", GameType::Percent, { false }, 0 },
    };
    const std::uint64_t seed = WinningSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig(seed);
        if (c.type == GameType::Percent)
            rig.machine.SetGameType(GameType::Percent);
        else
            rig.AddCredits(300);
        ASSERT_TRUE(rig.machine.ChooseLines(9));
        ASSERT_TRUE(rig.PlayWholeGame(2));
        const std::int64_t win = rig.machine.StartGamble().value_or(Gamble()).Amount();
        ASSERT_GT(win, 0);
        std::int64_t amount = win;
        for (const bool right : c.rightGuesses) {
            ASSERT_TRUE(rig.machine.GambleOn(rig.ColourGuess(right)));
            amount = right ? amount * 2 : 0;
        }
        ASSERT_EQ(amount, win * c.times);

        MachineRecord record(rig.store);
        const Recovery recovery = record.Recover();
        EXPECT_EQ(recovery.money.pendingWin, c.type == GameType::Percent ? 0 : amount);
        EXPECT_EQ(recovery.money.credits, c.type == GameType::Percent ? 0 : 282);
        std::string notes;
        for (const std::string& note : recovery.notes)
            notes += note + "\n";
        EXPECT_EQ(recovery.notes.size(), 1u) << notes;
        EXPECT_NE(notes.find("a gamble was open"), std::string::npos) << notes;
        const std::vector<RecalledGame> games = record.LastGames();
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].cards.size(), c.rightGuesses.size());
        EXPECT_EQ(games[0].gambleResult, amount);
        // The gamble ends here: its stake was metered as it opened, what it came to as it ends.
        EXPECT_EQ(rig.Meter(CreditMeters::kCredGambled), c.type == GameType::Percent ? 0 : win);
        EXPECT_EQ(rig.Meter(CreditMeters::kCredGambleReturned), c.type == GameType::Percent ? 0 : amount);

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
    ASSERT_TRUE(rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, " 0"));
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
    const std::int64_t pending = rig.machine.State().pendingWin;
    ASSERT_GT(pending, 0);

    NextRun next(rig);
    EXPECT_EQ(next.machine.State().credits, 282);
    EXPECT_EQ(next.machine.State().pendingWin, pending);
    EXPECT_TRUE(next.view.winFigureShown);
    EXPECT_FALSE(next.view.stoppedReels.has_value());
    // The pending win is banked by the next game as any other.
    EXPECT_TRUE(next.machine.PlayAtBet(1));
    EXPECT_EQ(next.machine.State().credits, 282 + pending - 1);
    EXPECT_EQ(test::ReadMeter(rig.store, CreditMeters::kCredWon), pending);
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
        ASSERT_TRUE(rig.store.Write(kMeterApplication, kMachineSection, c.key, c.text));

        NextRun next(rig);
        EXPECT_EQ(next.machine.State().credits, 250);
        EXPECT_EQ(next.machine.State().pendingWin, 0);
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
        ASSERT_TRUE(rig.store.Write(kMeterApplication, kMeterSection, key, value));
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
    const std::int64_t amount = rig.machine.StartGamble().value_or(Gamble()).Amount();
    ASSERT_GT(amount, 0);
    const int suit = rig.NextCardSuit();
    ASSERT_TRUE(rig.machine.GambleOn(GambleChoice::Suit(suit)));
    EXPECT_EQ(rig.machine.TakeWin(), amount * 4);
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
    const std::int64_t stake = fewer.machine.StartGamble().value_or(Gamble()).Amount();
    ASSERT_EQ(fewer.NextCardSuit(), suit) << "the same seed draws the same card";
    ASSERT_TRUE(fewer.machine.GambleOn(GambleChoice::Suit(suit)));
    EXPECT_EQ(fewer.machine.TakeWin(), stake * 4);
    fewer.FinishGame();
    ASSERT_TRUE(fewer.PlayWholeGame(1));
    const std::vector<RecalledGame> two = fewer.machine.LastGames();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].betPerLine, 2);
    EXPECT_EQ(two[1].cards, (std::vector<GambleCard> { { true, suit, suit } }));
    EXPECT_EQ(two[1].gambleResult, stake * 4);
    EXPECT_FALSE(two[1].recovered);
}

TEST(Recovery, EachGameOfTheJournalIsDatedByTheClockTheMachineIsGiven)
{
    MachineRig rig;
    rig.AddCredits(100);
    const std::int64_t dates[] = { 1'000'000'000, test::FixedWallClock::kStart, 4'102'444'800 };
    for (const std::int64_t date : dates) {
        rig.clock.seconds = date;
        ASSERT_TRUE(rig.PlayWholeGame());
    }
    rig.clock.seconds = 5; // later readings of the clock change no game already recorded
    for (const std::vector<RecalledGame>& games : { rig.machine.LastGames(), NextRun(rig).machine.LastGames() }) {
        ASSERT_EQ(games.size(), 3u);
        EXPECT_EQ(games[0].time, dates[2]);
        EXPECT_EQ(games[1].time, dates[1]);
        EXPECT_EQ(games[2].time, dates[0]);
    }
}

} // namespace
} // namespace velmora
