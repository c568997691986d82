// Random sessions of menu operations and paid games: whatever the order, in the Credits type the
// meters account for every credit on the machine (growth of in + won - played - out equals the
// credits shown), credits never go negative, and the Percent type moves no meter. The games draw
// their stops, row order and cards as the game does, and an account of what they earned, scored
// apart with the pure scoring functions, holds the meters to what really happened.

#include "game/MoneyAccount.h"
#include "operator/OperatorMenu.h"
#include "operator/OperatorTestSupport.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessHost.h"
#include "platform/OptionButton.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

namespace velmora {
namespace {

using MeterValues = test::MeterReading;

// The session: the operator menu and whole games on the machine, in a random order.
class Session : test::MenuOnHost {
public:
    Session(unsigned seed) : m_random(seed) { }

    void Step()
    {
        switch (Pick(9)) {
        case 0:
            Click(Pick(2) == 0 ? m_menu->IncrementOption(1) : m_menu->IncrementOption(2), "increment");
            break;
        case 1:
            for (int n = Pick(6); n > 0; --n)
                Click(m_menu->AmountUpButton(), "up");
            break;
        case 2:
            for (int n = Pick(4); n > 0; --n)
                Click(m_menu->AmountDownButton(), "down");
            break;
        case 3:
            Click(m_menu->AddCreditsButton(), "add credits");
            break;
        case 4:
            TakeOut();
            break;
        case 5:
            SwitchType();
            break;
        case 6:
        case 7:
            PlayGame();
            break;
        case 8:
            MidGameAttempt();
            break;
        }
    }

    // Checks the accounting after a step; returns a description of what is wrong, or nothing.
    std::string Check()
    {
        const GameState& state = m_client.state;
        const MeterValues now = test::ReadMeters(m_store);
        std::ostringstream problem;
        if (state.credits < 0 || state.pendingWin < 0 || state.playedTotal < 0)
            problem << "figures credits " << state.credits << " won " << state.pendingWin << " played "
                    << state.playedTotal << "; ";
        if (state.gameType == GameType::Percent && state.credits != 0)
            problem << "the player holds " << state.credits << " credits in the Percent type; ";
        const std::int64_t accounted = now.in + now.won - now.played - now.out;
        if (state.gameType == GameType::Percent && !m_wasPercent) {
            // The switch itself took every credit out: the meters now account for none.
            if (accounted != 0)
                problem << "leaving the Credits type left " << accounted << " credits unaccounted; ";
            m_metersOnEnteringPercent = now;
        } else if (state.gameType == GameType::Percent) {
            if (now != m_metersOnEnteringPercent)
                problem << "a meter moved in the Percent type; ";
        } else if (accounted != state.credits) {
            problem << "in " << now.in << " + won " << now.won << " - played " << now.played << " - out " << now.out
                    << " = " << accounted << " but the credits are " << state.credits << "; ";
        }
        m_wasPercent = state.gameType == GameType::Percent;

        test::MoneyShown shown;
        if (state.gameType == GameType::Credits) {
            shown.credits = state.credits;
            shown.pending = state.pendingWin;
        }
        problem << m_account.Check({ now.in, now.out, now.played, now.won }, Type(), shown);
        return problem.str();
    }

    const std::string& Log() const { return m_log; }
    int Games() const { return m_games; }
    int Payouts() const { return m_payouts; }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    GameType Type() const { return m_client.state.gameType; }

    void Click(Control& control, const char* what)
    {
        m_log += what;
        m_log += ' ';
        control.PerformClick();
    }

    void TakeOut()
    {
        const bool asks = m_client.state.gameType == GameType::Credits;
        const bool yes = Pick(2) == 0;
        const std::size_t boxes = m_host.MessageBoxes().size();
        if (asks)
            m_host.ScriptAnswer(yes ? MessageBoxResult::Yes : MessageBoxResult::No);
        Click(m_menu->TakeOutButton(), yes ? "take out (yes)" : "take out (no)");
        EXPECT_EQ(m_host.MessageBoxes().size(), boxes + (asks ? 1 : 0));
        m_payouts += asks && yes;
    }

    // A type chosen in the menu. Leaving the Credits type with credits or a pending win asks first,
    // as taking them out does; on No the type stays.
    void SwitchType()
    {
        const int option = Pick(2);
        const GameState& state = m_client.state;
        const bool asks
            = option == 1 && state.gameType == GameType::Credits && (state.credits != 0 || state.pendingWin != 0);
        const bool yes = Pick(2) == 0;
        const std::size_t boxes = m_host.MessageBoxes().size();
        if (asks)
            m_host.ScriptAnswer(yes ? MessageBoxResult::Yes : MessageBoxResult::No);
        const GameType typeBefore = state.gameType;
        Click(m_menu->GameTypeOption(option), asks ? (yes ? "game type (yes)" : "game type (no)") : "game type");
        EXPECT_EQ(m_host.MessageBoxes().size(), boxes + (asks ? 1 : 0));
        if (asks && !yes) {
            EXPECT_EQ(state.gameType, typeBefore) << "answered No, the type stays";
        }
        m_payouts += asks && yes;
    }

    // A whole game on the machine at a random wager: banks the pending win, takes the stake if the
    // credits cover it, spins, and sometimes gambles the win on a colour before it is banked.
    void PlayGame()
    {
        Machine& machine = m_client.machine;
        test::RecordingView& view = m_client.view;
        const int lines = kLineChoices[std::size_t(Pick(5))];
        const int bet = kBetsPerLine[std::size_t(Pick(5))];
        EXPECT_TRUE(machine.ChooseLines(lines));
        m_log += "game(" + std::to_string(lines * bet) + ") ";
        const int spins = view.spins;
        machine.PlayAtBet(bet);
        if (view.spins == spins)
            return; // the credits did not cover the stake: the menu opened instead
        ++m_games;
        m_account.GameStarted(Type(), lines * bet);
        // The reels stop where the machine told the view they start, each moved by its length.
        std::array<int, kReelCount> stops {};
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = WrapStop(view.startStops[reel] + kSymbolsToAnimate[reel]);
        m_account.GameStopped(stops, view.rowOrder, lines, bet);
        view.reelsSpinning = false;
        machine.ReelsStopped();
        machine.TimerDue(MachineTimer::EndOfGame);
        if (Pick(4) == 0 && view.offerShown) {
            // Gambled before it was banked: a card on a colour doubles the win or loses it.
            const std::optional<Gamble> gamble = machine.StartGamble();
            EXPECT_TRUE(gamble.has_value());
            const test::CardChoice choice { test::CardChoice::Kind::Colour, Pick(2) };
            const std::optional<CardOutcome> outcome = machine.GambleOn(GambleChoice::Colour(choice.value));
            EXPECT_TRUE(outcome.has_value());
            if (gamble && outcome)
                m_account.CardDrawn(Type(), gamble->Amount(), choice, outcome->card.suit);
            machine.TakeWin();
            m_log += "gamble ";
        }
        while (view.TimerRunning(MachineTimer::CountUp))
            machine.TimerDue(MachineTimer::CountUp);
    }

    // The menu used while a game runs: switching the type is refused, taking out is not.
    void MidGameAttempt()
    {
        m_log += "mid-game ";
        const GamePhase phase = m_client.state.phase;
        m_client.state.phase = GamePhase::Spinning;
        m_menu->GameTypeOption(Pick(2)).PerformClick();
        TakeOut();
        m_client.state.phase = phase;
    }

    std::mt19937 m_random;
    test::MoneyAccount m_account { {}, 0 };
    MeterValues m_metersOnEnteringPercent;
    bool m_wasPercent = false;
    std::string m_log;
    int m_games = 0;
    int m_payouts = 0;
};

TEST(MeterIdentity, HoldsAfterEveryStepOfRandomSessions)
{
    int games = 0;
    int payouts = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Session session(seed);
        for (int step = 0; step < 250; ++step) {
            session.Step();
            const std::string problem = session.Check();
            ASSERT_TRUE(problem.empty()) << "seed " << seed << ", step " << step << ": " << problem
                                         << "\nsteps: " << session.Log();
        }
        games += session.Games();
        payouts += session.Payouts();
    }
    // The sessions did play and pay out, so the identity was tested on real movements.
    EXPECT_GT(games, 100);
    EXPECT_GT(payouts, 20);
}

} // namespace
} // namespace velmora
