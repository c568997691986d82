// The double-up on the machine. It is offered only for the pending win it was computed from, while
// that win is still pending: whatever banks the win (a start refused after banking, autoplay, taking
// out the credits) or changes the game type withdraws the offer at the same moment, so that a win
// is never paid once into the credits and again through a gamble, and nothing won in the Percent
// type becomes credits. The gamble takes the win out of the returned total and hands back what the
// cards made of it as the pending win. Every case is held against the account of MoneyAccount.h,
// which settles each card itself from the face drawn and the choice made.

#include "AccountedMachine.h"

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
    EXPECT_EQ(m.S().lastWin, 0);
}

TEST_F(MachineDoubleUpOffer, IsWithdrawnWhenAutoplaySwitchedOnDuringTheCountUpBanksTheWin)
{
    m.AddCredits(100);
    PlayWinningGame();

    EXPECT_TRUE(m.ToggleAutoplay()) << "on: the rest of the count-up is added, the win banked, a game started";
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_EQ(m.Meters().won, Win());
    EXPECT_EQ(m.S().credits, 99 + Win() - 1);
    EXPECT_EQ(m.S().lastWin, 0);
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
    EXPECT_EQ(m.S().lastWin, 0);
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
    EXPECT_EQ(m.S().lastWin, 0);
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
    EXPECT_EQ(m.S().lastWin, Win()) << "the game's win is the next pending win";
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

struct Card {
    CardChoice choice;
    int suit; // the face drawn: 0 and 1 black, 2 and 3 red
};

struct GambleCase {
    const char* name;
    GameType type;
    std::vector<Card> cards; // then the amount is taken, or lost with the last card
    int timesTheWin;         // what comes back

    friend void PrintTo(const GambleCase& c, std::ostream* os)
    {
        *os << c.name << ": " << c.cards.size() << " cards, back " << c.timesTheWin << " x the win";
    }
};

constexpr CardChoice kBlack { CardChoice::Kind::Colour, 0 };
constexpr CardChoice kRed { CardChoice::Kind::Colour, 1 };
constexpr CardChoice Suit(int suit) { return { CardChoice::Kind::Suit, suit }; }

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

    ASSERT_EQ(m.Gamble(), win);
    EXPECT_TRUE(m.M().WinBeingGambled());
    EXPECT_FALSE(m.M().CreditsSettled());
    EXPECT_EQ(m.S().phase, GamePhase::Gambling);
    EXPECT_FALSE(m.View().offerShown);
    EXPECT_EQ(m.S().doubleUpOffer, 0);
    EXPECT_EQ(m.S().lastWin, win);
    EXPECT_EQ(m.S().returnedTotal, returnedTotal - win) << "the gambled win leaves the returned total";
    EXPECT_EQ(m.Check(), "") << "with the win in the double-up";

    for (const Card& card : c.cards)
        m.Card(card.choice, card.suit);
    const std::int64_t back = win * c.timesTheWin;
    ASSERT_EQ(m.Gambled(), back) << "the account settles the cards so";
    m.EndGamble();
    EXPECT_FALSE(m.M().WinBeingGambled());
    EXPECT_EQ(m.S().lastWin, c.type == GameType::Percent ? win : back)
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
        GambleCase { "LostOnAColour", GameType::Credits, { { kRed, 1 } }, 0 },
        GambleCase { "WonOnAColour", GameType::Credits, { { kBlack, 0 } }, 2 },
        GambleCase { "WonOnASuit", GameType::Credits, { { Suit(2), 2 } }, 4 },
        GambleCase { "LostOnASuitOfTheRightColour", GameType::Credits, { { Suit(3), 2 } }, 0 },
        GambleCase { "TwoColoursWon", GameType::Credits, { { kRed, 2 }, { kRed, 3 } }, 4 },
        GambleCase { "WonThenLost", GameType::Credits, { { kBlack, 1 }, { Suit(0), 1 } }, 0 },
        GambleCase { "PercentWonOnAColour", GameType::Percent, { { kRed, 3 } }, 2 },
        GambleCase { "PercentLost", GameType::Percent, { { kBlack, 2 } }, 0 }),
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

    m.Card(kBlack, 0);
    m.EndGamble();
    EXPECT_EQ(m.S().lastWin, 2 * Win());
    m.M().GambleEnded(2 * Win()); // a second end of the same gamble is not paid again
    EXPECT_EQ(m.S().lastWin, 2 * Win());
    EXPECT_EQ(m.S().countUpRemaining, 2 * Win());
    m.CountUp();
    EXPECT_EQ(m.S().returnedTotal, 2 * Win());
    EXPECT_EQ(m.Check(), "");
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
