// The double-up is offered only for the pending win it was computed from, while that win is still
// pending: whatever banks the win (a start refused after banking, taking out the credits) or
// changes the game type withdraws the offer at the same moment, so that a win is never paid once
// into the credits and again through a gamble, and nothing won in the Percent type becomes
// credits. Each case plays the real main window through host input and holds the meters and the
// money shown against an account of its own (MoneyAccount).

#include "MoneyAccount.h"
#include "app/GameWindowRig.h"
#include "platform/OptionButton.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::FindSeed;
using testing::GameWindowRig;
using testing::PredictedGame;
using testing::PredictFirstGame;

// A first game (1 line at 1 credit) that wins a few credits without arming a free-games series.
std::uint64_t WinningSeed()
{
    return FindSeed([](const PredictedGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win > 1 && win < 50 && game.score.scatterCount < 3;
    });
}

class DoubleUpOffer : public ::testing::Test {
protected:
    DoubleUpOffer()
        : m_seed(WinningSeed())
        , m_game(PredictFirstGame(m_seed))
        , m_rig(m_seed)
        , m_account(Reading(), 0) { }

    GameWindow& Form() { return *m_rig.window; }
    GameState& State() { return m_rig.S(); }
    std::int64_t Win() const { return SpinCredits(m_game.score, 1, 1); }

    test::MeterReading Reading() { return test::ReadMeters(m_rig.window->Meters()); }

    // A click through the host's input at the middle of a control, as the player clicks.
    void Click(Control& control)
    {
        const Rect r = control.ScreenRect();
        m_rig.host.Click(m_rig.host.Now(), r.x + r.w / 2, r.y + r.h / 2);
        m_rig.loop.DoEvents();
    }

    // Puts 100 credits on the machine through the menu, stepping its amount by 100.
    void AddHundredCredits()
    {
        Click(Form().menuButton);
        ASSERT_TRUE(Form().Menu() && Form().Menu()->Visible());
        Click(Form().Menu()->IncrementOption(1));
        Click(Form().Menu()->ExitButton());
        m_rig.AddCredits(100);
    }

    // Plays the first game at 1 line and 1 credit in the given type, up to its end-of-game step:
    // its win is pending (Credits) or shown (Percent), counting up, offered for the double-up.
    void PlayWinningGame(test::GameType type)
    {
        StartWinningGame(type);
        FinishWinningGame();
    }

    void StartWinningGame(test::GameType type)
    {
        m_type = type;
        Click(Form().BetButton(1));
        ASSERT_TRUE(Form().Spinning());
        m_account.GameStarted(type, 1);
    }

    // Runs the game started by StartWinningGame to its end-of-game step (`whenStopped` runs when
    // the reels have stopped, before that step).
    void FinishWinningGame(const std::function<void()>& whenStopped = {})
    {
        ASSERT_TRUE(m_rig.RunUntil([&] { return !Form().Spinning(); }));
        std::array<int, kReelCount> stops {};
        for (int reel = 0; reel < kReelCount; ++reel)
            stops[std::size_t(reel)] = Form().Spin().Reels()[std::size_t(reel)].CurrentSymbol();
        ASSERT_EQ(stops, m_game.currentSymbols);
        m_account.GameStopped(stops, State().rowOrder, State().linesPlayed, State().betPerLine);
        if (whenStopped)
            whenStopped();
        ASSERT_TRUE(m_rig.RunUntil([&] { return State().GameIdle() && !Form().endOfGameTimer.Enabled(); }));
        ASSERT_TRUE(Form().doubleUpButton.Visible()) << "the win is offered for the double-up";
        ASSERT_EQ(State().doubleUpOffer, Win());
    }

    // The double-up button as the player sees it: if it is still offered, the gamble is opened
    // and the amount taken back at once.
    void TryToGambleAndTakeTheWin()
    {
        Click(Form().doubleUpButton);
        DoubleUpWindow* window = Form().DoubleUp();
        if (window && window->Visible())
            Click(window->takeWinButton);
    }

    void ExpectAccountHolds(const char* when)
    {
        test::MoneyShown shown;
        if (m_type == test::GameType::Credits) {
            shown.credits = State().credits;
            DoubleUpWindow* window = Form().DoubleUp();
            if (window && window->Visible())
                shown.gambled = window->GambleAmount();
            else
                shown.pending = State().lastWin;
        }
        EXPECT_EQ(m_account.Check(Reading(), m_type, shown), "") << when;
    }

    void SwitchGameType(test::GameType type)
    {
        Click(Form().menuButton);
        ASSERT_TRUE(Form().Menu() && Form().Menu()->Visible());
        Click(Form().Menu()->GameTypeOption(type == test::GameType::Percent ? 1 : 0));
        Click(Form().Menu()->ExitButton());
        m_type = type;
    }

    std::uint64_t m_seed;
    PredictedGame m_game;
    GameWindowRig m_rig;
    test::MoneyAccount m_account;
    test::GameType m_type = test::GameType::Credits;
};

TEST_F(DoubleUpOffer, IsWithdrawnWhenAStartThatTheCreditsCannotCoverBanksTheWin)
{
    AddHundredCredits();
    PlayWinningGame(test::GameType::Credits);
    Click(Form().LinesButton(5)); // nine lines: the lines may change while the win counts up
    m_rig.Settle();
    ASSERT_TRUE(Form().doubleUpButton.Visible());

    // 9 lines at 20 credits: 180, more than the credits and the pending win together.
    Click(Form().BetButton(5));
    EXPECT_FALSE(Form().Spinning());
    EXPECT_EQ(State().credits, 99 + Win()) << "the pending win was banked";
    EXPECT_FALSE(Form().doubleUpButton.Visible()) << "the banked win is no longer offered";
    EXPECT_EQ(State().doubleUpOffer, 0);
    ExpectAccountHolds("after the refused start");

    Click(Form().Menu()->ExitButton());
    TryToGambleAndTakeTheWin();
    m_rig.Settle();
    ExpectAccountHolds("after trying the double-up");
    EXPECT_EQ(m_rig.Meter(CreditMeters::kCredWon), Win()) << "the win is recorded once";
    EXPECT_EQ(State().lastWin, 0);
}

TEST_F(DoubleUpOffer, IsWithdrawnWhenAutoplaySwitchedOnDuringTheCountUpStartsAGame)
{
    AddHundredCredits();
    PlayWinningGame(test::GameType::Credits);
    ASSERT_GT(State().countUpRemaining, 0);

    // On: the rest of the count-up is added at once, the start banks the win and plays.
    Click(Form().autoplayButton);
    ASSERT_TRUE(Form().Spinning());
    m_account.GameStarted(test::GameType::Credits, 1);
    EXPECT_EQ(State().countUpRemaining, 0);
    EXPECT_EQ(State().credits, 99 + Win() - 1);
    EXPECT_FALSE(Form().doubleUpButton.Visible());
    EXPECT_EQ(State().doubleUpOffer, 0);
    Click(Form().autoplayButton); // and off again while that game spins
    ASSERT_FALSE(State().autoplayOn);

    ASSERT_TRUE(m_rig.RunUntil([&] { return !Form().Spinning(); }));
    std::array<int, kReelCount> stops {};
    for (int reel = 0; reel < kReelCount; ++reel)
        stops[std::size_t(reel)] = Form().Spin().Reels()[std::size_t(reel)].CurrentSymbol();
    m_account.GameStopped(stops, State().rowOrder, State().linesPlayed, State().betPerLine);
    m_rig.Settle();
    ExpectAccountHolds("after the game autoplay started");
    EXPECT_EQ(m_rig.Meter(CreditMeters::kCredWon), Win()) << "the first win is banked once";

    // Only the second game's win, if it won, may still be offered.
    EXPECT_EQ(State().doubleUpOffer, m_account.LastWin());
    TryToGambleAndTakeTheWin();
    m_rig.Settle();
    EXPECT_FALSE(Form().Spinning());
    ExpectAccountHolds("after trying the double-up");
}

TEST_F(DoubleUpOffer, IsWithdrawnWhenTakingOutTheCreditsBanksTheWin)
{
    AddHundredCredits();
    PlayWinningGame(test::GameType::Credits);
    Click(Form().menuButton);
    m_rig.host.ScriptAnswer(MessageBoxResult::Yes);
    Click(Form().Menu()->TakeOutButton());
    Click(Form().Menu()->ExitButton());
    EXPECT_EQ(m_rig.Meter(CreditMeters::kCredOut), 99 + Win());
    EXPECT_FALSE(Form().doubleUpButton.Visible());
    EXPECT_EQ(State().doubleUpOffer, 0);

    TryToGambleAndTakeTheWin();
    m_rig.Settle();
    ExpectAccountHolds("after trying the double-up");
    EXPECT_EQ(State().credits, 0);
    EXPECT_EQ(State().lastWin, 0);
}

TEST_F(DoubleUpOffer, APercentWinIsWithdrawnWhenTheTypeChangesAndNeverBecomesCredits)
{
    SwitchGameType(test::GameType::Percent);
    PlayWinningGame(test::GameType::Percent);
    const test::MeterReading meters = Reading();

    SwitchGameType(test::GameType::Credits);
    EXPECT_FALSE(Form().doubleUpButton.Visible()) << "a change of type withdraws the offer";
    EXPECT_EQ(State().doubleUpOffer, 0);

    TryToGambleAndTakeTheWin();
    m_rig.Settle();
    EXPECT_EQ(State().lastWin, 0);
    ExpectAccountHolds("after trying the double-up");
    // The next start finds no credits: nothing to bank, the menu opens, no meter moves.
    Click(Form().BetButton(1));
    EXPECT_FALSE(Form().Spinning());
    EXPECT_EQ(State().credits, 0);
    EXPECT_EQ(Reading(), meters);
    ExpectAccountHolds("after the next start");
}

// The credits can be taken out while a game runs (the menu is modeless): they leave through the
// meters at once, and the game's coming win becomes the next pending win, still offered for the
// double-up. The parameter: taken out while the reels spin, or after they stopped and before the
// end-of-game step.
class TakeOutDuringAGame : public DoubleUpOffer, public ::testing::WithParamInterface<bool> { };

TEST_P(TakeOutDuringAGame, TheCreditsLeaveAndTheComingWinBecomesThePendingWin)
{
    const bool whileSpinning = GetParam();
    AddHundredCredits();
    Click(Form().menuButton); // opened before the game: the menu button is refused during one
    StartWinningGame(test::GameType::Credits);

    const auto takeOut = [&] {
        m_rig.host.ScriptAnswer(MessageBoxResult::Yes);
        Click(Form().Menu()->TakeOutButton());
        ASSERT_EQ(m_rig.host.MessageBoxes().size(), 1u);
        EXPECT_EQ(m_rig.host.MessageBoxes().back().request.text, "taking out Credits to the amount of 99");
        EXPECT_EQ(m_rig.Meter(CreditMeters::kCredOut), 99);
        EXPECT_EQ(State().credits, 0);
        EXPECT_FALSE(State().GameIdle()) << "the game goes on";
    };
    if (whileSpinning) {
        bool tookOut = false;
        m_rig.probe.At(m_rig.Now() + GameWindowRig::Ms(300), [&] {
            ASSERT_TRUE(Form().Spinning());
            takeOut();
            tookOut = true;
        });
        FinishWinningGame();
        ASSERT_TRUE(tookOut);
    } else {
        FinishWinningGame(takeOut);
    }

    EXPECT_EQ(State().lastWin, Win()) << "the game's win is the next pending win";
    EXPECT_TRUE(Form().doubleUpButton.Visible()) << "and is offered for the double-up";
    EXPECT_EQ(State().doubleUpOffer, Win());
    ExpectAccountHolds("after the game");
    m_rig.Settle();
    ExpectAccountHolds("after the count-up");
}

INSTANTIATE_TEST_SUITE_P(Moments, TakeOutDuringAGame, ::testing::Bool(),
    [](const auto& testCase) { return testCase.param ? std::string("WhileTheReelsSpin") : std::string("BeforeTheEndOfGameStep"); });

} // namespace
} // namespace velmora
