// The double-up on the machine. It is offered only for the pending win it was computed from, while
// that win is still pending: whatever banks the win (a start refused after banking, autoplay, taking
// out the credits) or changes the game type withdraws the offer at the same moment, so that a win
// is never paid once into the credits and again through a gamble, and nothing won in the Percent
// type becomes credits. The gamble takes the win out of the returned total and hands back what the
// cards made of it as the pending win. Every case is held against the account of MoneyAccount.h,
// which settles each card itself from the face drawn and the choice made.

#include "AccountedMachine.h"
#include "game/MachineRecord.h"
#include "game/PersistentSettings.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velmora::test {
namespace {

// A first game at 1 line and 1 per line that wins a few credits (two ticks or more to count up)
// without arming a free-games series.
std::uint64_t WinningSeed()
{
    return SeedWhoseFirstGame([](const DrawnGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win > 1 && win < 50 && game.score.scatterCount < 3;
    });
}

class MachineDoubleUpOffer : public ::testing::Test {
protected:
    MachineDoubleUpOffer() : m(WinningSeed()) { }

    std::int64_t Win() const { return SpinCredits(FirstGameOfSeed(m.Seed()).score, 1, 1); }

    // The first game, up to its end-of-game step: its win is pending (or shown, in the Percent
    // type), counting up and offered for the double-up.
    void PlayWinningGame()
    {
        ASSERT_NE(m.Seed(), 0u);
        ASSERT_TRUE(m.Bet(1));
        m.EndGame();
        ASSERT_EQ(m.account.LastWin(), Win());
        ASSERT_TRUE(m.View().offerShown) << "the win is offered for the double-up";
        ASSERT_EQ(m.S().doubleUpOffer, Win());
        ASSERT_GT(m.S().countUpRemaining, 0);
    }

    // The offer is gone: no gamble can be opened on it.
    void ExpectNoOffer()
    {
        EXPECT_FALSE(m.View().offerShown);
        EXPECT_EQ(m.S().doubleUpOffer, 0);
        EXPECT_FALSE(m.Gamble()) << "the double-up button gambles nothing";
        EXPECT_FALSE(m.M().WinBeingGambled());
    }

    AccountedMachine m;
};

TEST_F(MachineDoubleUpOffer, IsWithdrawnWhenAStartThatTheCreditsCannotCoverBanksTheWin)
{
    m.AddCredits(100);
    PlayWinningGame();
    ASSERT_TRUE(m.Lines(9)) << "the lines may change while the win counts up";
    m.CountUp();
    ASSERT_TRUE(m.View().offerShown);

    // 9 lines at 20 credits: 180, more than the credits and the pending win together.
    EXPECT_FALSE(m.Bet(20));
    EXPECT_EQ(m.S().credits, 99 + Win()) << "the pending win was banked";
    EXPECT_EQ(m.View().menuOpenings, 1);
    ExpectNoOffer();
    EXPECT_EQ(m.Check(), "");
    EXPECT_EQ(m.Meters().won, Win()) << "the win is recorded once";
    EXPECT_EQ(m.S().pendingWin, 0);
}

TEST_F(MachineDoubleUpOffer, IsWithdrawnWhenAutoplaySwitchedOnDuringTheCountUpBanksTheWin)
{
    m.AddCredits(100);
    PlayWinningGame();

    EXPECT_TRUE(m.ToggleAutoplay()) << "on: the rest of the count-up is added, the win banked, a game started";
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_EQ(m.Meters().won, Win());
    EXPECT_EQ(m.S().credits, 99 + Win() - 1);
    EXPECT_EQ(m.S().pendingWin, 0);
    ExpectNoOffer();
    EXPECT_EQ(m.GamesPlayed(), 2);
    EXPECT_FALSE(m.ToggleAutoplay()); // and off again
    ASSERT_FALSE(m.S().autoplayOn);
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

TEST_F(MachineDoubleUpOffer, IsWithdrawnWhenTakingOutTheCreditsBanksTheWin)
{
    m.AddCredits(100);
    PlayWinningGame();
    EXPECT_EQ(m.TakeOut(), 99 + Win());
    EXPECT_EQ(m.Meters().out, 99 + Win());
    ExpectNoOffer();
    m.CountUp();
    EXPECT_EQ(m.Check(), "");
    EXPECT_EQ(m.S().credits, 0);
    EXPECT_EQ(m.S().pendingWin, 0);
}

TEST_F(MachineDoubleUpOffer, APercentWinIsWithdrawnWhenTheTypeChangesAndNeverBecomesCredits)
{
    m.SwitchType(GameType::Percent);
    PlayWinningGame();
    m.CountUp();
    const MeterReading meters = m.Meters();
    EXPECT_EQ(m.Check(), "");

    m.SwitchType(GameType::Credits);
    ExpectNoOffer();
    EXPECT_EQ(m.S().pendingWin, 0);
    EXPECT_EQ(m.Check(), "");
    // The next start finds no credits: nothing to bank, the menu opens, no meter moves.
    EXPECT_FALSE(m.Bet(1));
    EXPECT_EQ(m.View().menuOpenings, 1);
    EXPECT_EQ(m.S().credits, 0);
    EXPECT_EQ(m.Meters(), meters);
    EXPECT_EQ(m.Check(), "");
}

// The credits can be taken out while a game runs (the menu is modeless): they leave through the
// meters at once, and the game's coming win becomes the next pending win, still offered for the
// double-up. The parameter: taken out while the reels spin, or after they stopped and before the
// end-of-game step.
class MachineTakeOutDuringAGame : public MachineDoubleUpOffer, public ::testing::WithParamInterface<bool> { };

TEST_P(MachineTakeOutDuringAGame, TheCreditsLeaveAndTheComingWinBecomesThePendingWin)
{
    const bool whileSpinning = GetParam();
    m.AddCredits(100);
    ASSERT_TRUE(m.Bet(1));
    if (!whileSpinning)
        m.StopReels();
    ASSERT_EQ(m.Spinning(), whileSpinning);

    EXPECT_EQ(m.TakeOut(), 99);
    EXPECT_EQ(m.Meters().out, 99);
    EXPECT_EQ(m.S().credits, 0);
    EXPECT_FALSE(m.S().GameIdle()) << "the game goes on";

    m.EndGame();
    EXPECT_EQ(m.S().pendingWin, Win()) << "the game's win is the next pending win";
    EXPECT_TRUE(m.View().offerShown) << "and is offered for the double-up";
    EXPECT_EQ(m.S().doubleUpOffer, Win());
    EXPECT_EQ(m.Check(), "") << "after the game";
    m.CountUp();
    EXPECT_EQ(m.Check(), "") << "after the count-up";
    EXPECT_EQ(m.Gamble(), Win());
    EXPECT_EQ(m.Check(), "") << "with the win in the double-up";
}

INSTANTIATE_TEST_SUITE_P(Moments, MachineTakeOutDuringAGame, ::testing::Bool(), [](const auto& testCase) {
    return testCase.param ? std::string("WhileTheReelsSpin") : std::string("BeforeTheEndOfGameStep");
});

// ---- The gamble's result -------------------------------------------------------------------------

// A guess on the next card, right or wrong; the machine draws the card, and the test reads it
// ahead to choose. A wrong suit is one of the right colour.
struct Guess {
    CardChoice::Kind kind;
    bool right;
};

struct GambleCase {
    const char* name;
    GameType type;
    std::vector<Guess> guesses; // then the amount is taken, or lost with the last card
    int timesTheWin;            // what comes back

    friend void PrintTo(const GambleCase& c, std::ostream* os)
    {
        *os << c.name << ": " << c.guesses.size() << " cards, back " << c.timesTheWin << " x the win";
    }
};

constexpr Guess kColourRight { CardChoice::Kind::Colour, true };
constexpr Guess kColourWrong { CardChoice::Kind::Colour, false };
constexpr Guess kSuitRight { CardChoice::Kind::Suit, true };
constexpr Guess kSuitWrong { CardChoice::Kind::Suit, false };

class MachineGambleResult : public MachineDoubleUpOffer, public ::testing::WithParamInterface<GambleCase> { };

TEST_P(MachineGambleResult, ComesBackAsThePendingWinAndIsRecordedAtTheNextStart)
{
    const GambleCase& c = GetParam();
    if (c.type == GameType::Percent)
        m.SwitchType(GameType::Percent);
    else
        m.AddCredits(100);
    PlayWinningGame();
    m.CountUp();
    const std::int64_t win = Win();
    const std::int64_t returnedTotal = m.S().returnedTotal;
    const MeterReading meters = m.Meters();
    const std::int64_t gambledBefore = m.rig.Meter(CreditMeters::kCredGambled);
    const std::int64_t returnedBefore = m.rig.Meter(CreditMeters::kCredGambleReturned);
    // The double-up's meters hold the credits of the Credits type only, as the other meters do.
    const std::int64_t metered = c.type == GameType::Percent ? 0 : 1;

    ASSERT_EQ(m.Gamble(), win);
    // The gambled win is metered in the same write that records it as gambled.
    EXPECT_EQ(m.rig.Meter(CreditMeters::kCredGambled), gambledBefore + metered * win);
    EXPECT_EQ(m.rig.store.Read(kMeterApplication, kMachineSection, kGambledKey, ""), std::to_string(metered * win));
    EXPECT_EQ(m.rig.Meter(CreditMeters::kCredGambleReturned), returnedBefore);
    EXPECT_TRUE(m.M().WinBeingGambled());
    EXPECT_FALSE(m.M().CreditsSettled());
    EXPECT_EQ(m.S().phase, GamePhase::Gambling);
    EXPECT_FALSE(m.View().offerShown);
    EXPECT_EQ(m.S().doubleUpOffer, 0);
    EXPECT_EQ(m.S().pendingWin, win);
    EXPECT_EQ(m.S().returnedTotal, returnedTotal - win) << "the gambled win leaves the returned total";
    EXPECT_EQ(m.Check(), "") << "with the win in the double-up";

    for (const Guess& guess : c.guesses) {
        const std::optional<CardOutcome> outcome = m.Card(m.ChoiceFor(guess.kind, guess.right));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->won, guess.right);
        EXPECT_EQ(outcome->gamble.Amount(), m.Gambled()) << "the amount shown is the account's";
        EXPECT_EQ(m.Check(), "") << "with the card settled";
    }
    const std::int64_t back = win * c.timesTheWin;
    ASSERT_EQ(m.Gambled(), back) << "the account settles the cards so";
    EXPECT_EQ(m.EndGamble(), back);
    EXPECT_EQ(m.rig.Meter(CreditMeters::kCredGambleReturned), returnedBefore + metered * back);
    EXPECT_EQ(m.rig.store.Read(kMeterApplication, kMachineSection, kPendingWinKey, ""), std::to_string(metered * back))
        << "the amount returned is metered in the write that makes it the pending win";
    EXPECT_FALSE(m.M().WinBeingGambled());
    EXPECT_EQ(m.S().pendingWin, c.type == GameType::Percent ? win : back)
        << "in the Percent type the win figure keeps the amount gambled";
    m.CountUp();
    EXPECT_EQ(m.S().returnedTotal, returnedTotal - win + back);
    EXPECT_EQ(m.Meters(), meters) << "nothing is recorded until the next game starts";
    EXPECT_EQ(m.Check(), "");

    ASSERT_TRUE(m.Bet(1));
    if (c.type == GameType::Percent) {
        EXPECT_EQ(m.Meters(), meters);
    } else {
        EXPECT_EQ(m.S().credits, 99 + back - 1);
        EXPECT_EQ(m.Meters().won, meters.won + back);
        EXPECT_EQ(m.Meters().played, meters.played + 1);
    }
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cards, MachineGambleResult,
    ::testing::Values(GambleCase { "TakenAtOnce", GameType::Credits, {}, 1 },
        GambleCase { "LostOnAColour", GameType::Credits, { kColourWrong }, 0 },
        GambleCase { "WonOnAColour", GameType::Credits, { kColourRight }, 2 },
        GambleCase { "WonOnASuit", GameType::Credits, { kSuitRight }, 4 },
        GambleCase { "LostOnASuitOfTheRightColour", GameType::Credits, { kSuitWrong }, 0 },
        GambleCase { "TwoColoursWon", GameType::Credits, { kColourRight, kColourRight }, 4 },
        GambleCase { "AColourAndASuitWon", GameType::Credits, { kColourRight, kSuitRight }, 8 },
        GambleCase { "WonThenLost", GameType::Credits, { kColourRight, kSuitWrong }, 0 },
        GambleCase {
            "FiveSuitsWon", GameType::Credits, { kSuitRight, kSuitRight, kSuitRight, kSuitRight, kSuitRight }, 1024 },
        GambleCase { "PercentWonOnAColour", GameType::Percent, { kColourRight }, 2 },
        GambleCase { "PercentWonOnASuit", GameType::Percent, { kSuitRight }, 4 },
        GambleCase { "PercentLost", GameType::Percent, { kColourWrong }, 0 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MachineDoubleUpOffer, WhileAWinIsGambledNothingElseMovesIt)
{
    m.AddCredits(100);
    PlayWinningGame();
    m.CountUp();
    ASSERT_EQ(m.Gamble(), Win());
    const MeterReading meters = m.Meters();

    EXPECT_FALSE(m.Gamble()) << "a second gamble of the same win";
    EXPECT_EQ(m.TakeOut(), 0) << "the take-out is refused during a gamble";
    EXPECT_EQ(m.S().credits, 99);
    EXPECT_FALSE(m.Bet(1));
    EXPECT_FALSE(m.PlayGame());
    EXPECT_FALSE(m.Lines(9));
    EXPECT_EQ(m.Meters(), meters);
    EXPECT_EQ(m.Check(), "");

    ASSERT_TRUE(m.Card(m.ChoiceFor(CardChoice::Kind::Colour, true)));
    EXPECT_EQ(m.EndGamble(), 2 * Win());
    EXPECT_EQ(m.S().pendingWin, 2 * Win());
    EXPECT_FALSE(m.M().TakeWin()) << "a second end of the same gamble is not paid again";
    EXPECT_FALSE(m.Card(m.ChoiceFor(CardChoice::Kind::Colour, true))) << "nor a card after it";
    EXPECT_EQ(m.S().pendingWin, 2 * Win());
    EXPECT_EQ(m.S().countUpRemaining, 2 * Win());
    m.CountUp();
    EXPECT_EQ(m.S().returnedTotal, 2 * Win());
    EXPECT_EQ(m.Check(), "");
}

// A gamble that is over, after its fifth card or a lost one, draws no further card: the machine's
// generator does not move, and the amount can only be taken.
class MachineGambleOver : public MachineDoubleUpOffer, public ::testing::WithParamInterface<GambleCase> { };

TEST_P(MachineGambleOver, DrawsNoFurtherCardAndEndsWithItsAmount)
{
    const GambleCase& c = GetParam();
    m.AddCredits(100);
    PlayWinningGame();
    m.CountUp();
    ASSERT_EQ(m.Gamble(), Win());
    for (std::size_t card = 0; card < c.guesses.size(); ++card) {
        SCOPED_TRACE(card);
        ASSERT_FALSE(m.M().OpenGamble()->Over());
        const std::optional<CardOutcome> outcome = m.Card(m.ChoiceFor(c.guesses[card].kind, c.guesses[card].right));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->gamble.Over(), card + 1 == c.guesses.size());
    }
    const SeededRandom before = m.rig.random;
    for (const GambleChoice choice : { GambleChoice::Colour(kRed), GambleChoice::Suit(kSpades) })
        EXPECT_FALSE(m.M().GambleOn(choice)) << "a card after the gamble is over";
    SeededRandom after = m.rig.random;
    EXPECT_EQ(after.NextBits(), SeededRandom(before).NextBits()) << "no card was drawn";
    EXPECT_EQ(m.M().OpenGamble()->CardsSettled(), int(c.guesses.size()));
    EXPECT_EQ(m.Check(), "");
    EXPECT_EQ(m.EndGamble(), Win() * c.timesTheWin);
    m.CountUp();
    EXPECT_EQ(m.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cards, MachineGambleOver,
    ::testing::Values(GambleCase { "FiveColoursWon", GameType::Credits,
                          { kColourRight, kColourRight, kColourRight, kColourRight, kColourRight }, 32 },
        GambleCase { "FourWonAndTheFifthLost", GameType::Credits,
            { kSuitRight, kColourRight, kColourRight, kSuitRight, kColourWrong }, 0 },
        GambleCase { "LostOnTheSecond", GameType::Credits, { kColourRight, kSuitWrong }, 0 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MachineDoubleUpOffer, EachCardIsOneDrawOfTheMachinesGeneratorRecordedBeforeItIsReturned)
{
    m.AddCredits(100);
    PlayWinningGame();
    m.CountUp();
    ASSERT_EQ(m.Gamble(), Win());
    for (int card = 1; card <= 3; ++card) {
        SCOPED_TRACE(card);
        SeededRandom expected = m.rig.random;
        const int suit = DrawCardSuit(expected);
        const std::optional<CardOutcome> outcome = m.Card({ CardChoice::Kind::Colour, ColourOf(suit) });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->card, (GambleCard { false, ColourOf(suit), suit }));
        EXPECT_TRUE(outcome->won);
        EXPECT_EQ(m.rig.random.NextBits(), expected.NextBits()) << "one draw a card";
        // Already on disk as the machine returns it: the amount the card left and the card.
        EXPECT_EQ(m.rig.store.Read(kMeterApplication, kMachineSection, kGambledKey, ""),
            std::to_string(outcome->gamble.Amount()));
        const std::vector<RecalledGame> journal = m.M().LastGames();
        ASSERT_FALSE(journal.empty());
        ASSERT_EQ(journal[0].cards.size(), std::size_t(card));
        EXPECT_EQ(journal[0].cards.back(), outcome->card);
        EXPECT_EQ(m.Check(), "");
    }
    m.EndGamble();
    EXPECT_EQ(m.M().LastGames()[0].gambleResult, Win() * 8);
}

TEST_F(MachineDoubleUpOffer, AChoiceThatIsNeitherAColourNorASuitDrawsNoCard)
{
    m.AddCredits(100);
    PlayWinningGame();
    ASSERT_EQ(m.Gamble(), Win());
    const SeededRandom before = m.rig.random;
    for (const GambleChoice choice : { GambleChoice { false, 2 }, GambleChoice { false, -1 }, GambleChoice { true, 4 },
             GambleChoice { true, -1 } }) {
        SCOPED_TRACE(std::to_string(choice.onSuit) + " " + std::to_string(choice.value));
        EXPECT_FALSE(m.M().GambleOn(choice));
    }
    SeededRandom after = m.rig.random;
    EXPECT_EQ(after.NextBits(), SeededRandom(before).NextBits());
    EXPECT_EQ(m.M().OpenGamble()->CardsSettled(), 0);
    EXPECT_EQ(m.EndGamble(), Win());
}

TEST_F(MachineDoubleUpOffer, TakingTheWinDuringTheCountUpAddsTheRestAtOnceThenCountsTheReturn)
{
    m.AddCredits(100);
    PlayWinningGame();
    // Right after the end-of-game step: the whole win is still to be counted.
    const std::int64_t machineCredit = m.S().machineCredit;
    const std::int64_t remaining = m.S().countUpRemaining;
    ASSERT_EQ(remaining, Win());
    ASSERT_EQ(m.Gamble(), Win());
    m.EndGamble();
    EXPECT_EQ(m.S().machineCredit, machineCredit + remaining) << "the rest of the running count-up was lost";
    EXPECT_EQ(m.S().countUpRemaining, Win());
    EXPECT_GE(m.CountUp(), 2);
    EXPECT_EQ(m.S().machineCredit, machineCredit + remaining + Win());
    EXPECT_EQ(m.S().returnedTotal, Win());
    EXPECT_EQ(m.Check(), "");
}

} // namespace
} // namespace velmora::test
