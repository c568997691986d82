// Random sessions on the real main window and operator menu, in virtual time: credits added and
// taken out (answering the question Yes or No), game type switches, lines and bet changes,
// whole games, and wins taken into the double-up. After every step, in the Credits type, the
// meters account for exactly the credits shown: growth of "CredIn" + growth of "CredWon"
// - growth of "CredPlayed" - growth of "CredOut" = `played`. Credits never go negative, and
// nothing in the Percent type moves a meter.

#include "MoneyAccount.h"
#include "app/GameWindowRig.h"
#include "platform/OptionButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace velmora {
namespace {

using testing::GameWindowRig;

using Meters = test::MeterReading;

class Session {
public:
    explicit Session(std::uint64_t seed) : m_rig(seed), m_choices(seed * 7919 + 1)
    {
        m_rig.store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "1000");
        m_rig.store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredWon, "77");
        m_start = Read();
    }

    // One random step; returns what it did, for the failure message.
    std::string Step()
    {
        GameWindow& f = *m_rig.window;
        if (f.doubleUpButton.Visible() && Pick(3) != 0)
            return DoubleUp();
        switch (Pick(10)) {
        case 0:
        case 1: {
            OpenMenu();
            OperatorMenu& menu = *f.Menu();
            (Pick(2) ? menu.IncrementOption(1) : menu.IncrementOption(2)).PerformClick();
            for (int n = Pick(4); n > 0; --n)
                menu.AmountUpButton().PerformClick();
            if (Pick(3) == 0)
                menu.AmountDownButton().PerformClick();
            const std::int64_t amount = menu.Amount();
            menu.AddCreditsButton().PerformClick();
            menu.ExitButton().PerformClick();
            return "add " + std::to_string(amount);
        }
        case 2: {
            OpenMenu();
            OperatorMenu& menu = *f.Menu();
            const bool yes = Pick(2) == 0;
            const std::size_t boxes = m_rig.host.MessageBoxes().size();
            if (menu.TakeOutButton().EnabledOnScreen()) {
                m_rig.host.ScriptAnswer(yes ? MessageBoxResult::Yes : MessageBoxResult::No);
                menu.TakeOutButton().PerformClick();
                EXPECT_EQ(m_rig.host.MessageBoxes().size(), boxes + 1) << "the take-out asks first";
            }
            menu.ExitButton().PerformClick();
            return std::string("take out, answer ") + (yes ? "Yes" : "No");
        }
        case 3: {
            OpenMenu();
            const int type = Pick(4) == 0 ? 1 : 0; // mostly Credits, where the meters count
            f.Menu()->GameTypeOption(type).PerformClick();
            f.Menu()->ExitButton().PerformClick();
            return type ? "Percent type" : "Credits type";
        }
        case 4: {
            const int index = 1 + Pick(5);
            f.LinesButton(index).PerformClick();
            return "lines " + std::to_string(kLineChoices[std::size_t(index - 1)]);
        }
        default: {
            const int index = 1 + Pick(Pick(2) ? 2 : 5); // mostly small bets, so credits last
            const bool started = m_rig.PlayWholeGame(index);
            return "game at bet " + std::to_string(kBetsPerLine[std::size_t(index - 1)]) + " x "
                + std::to_string(m_rig.S().linesPlayed)
                + (started ? ", won " + std::to_string(m_rig.S().doubleUpOffer) : ", refused");
        }
        }
    }

    void Check(const std::string& history)
    {
        const GameState& s = m_rig.S();
        const Meters now = Read();
        if (s.percentType) {
            if (m_percentMeters) {
                EXPECT_EQ(now, *m_percentMeters) << "a meter moved in the Percent type\n" << history;
            }
            m_percentMeters = now;
            return;
        }
        m_percentMeters.reset();
        const std::int64_t accounted
            = (now.in - m_start.in) + (now.won - m_start.won) - (now.played - m_start.played) - (now.out - m_start.out);
        EXPECT_EQ(accounted, s.credits) << history;
        EXPECT_GE(s.credits, 0) << history;
        EXPECT_EQ(m_rig.window->creditsFigure.Caption(), FormatFigure(s.credits)) << history;
    }

    int Games() { return int(ReadGamesPlayed(m_rig.store)); }

private:
    void OpenMenu()
    {
        m_rig.window->menuButton.PerformClick();
        ASSERT_NE(m_rig.window->Menu(), nullptr);
    }

    std::string DoubleUp()
    {
        GameWindow& f = *m_rig.window;
        f.doubleUpButton.PerformClick();
        DoubleUpWindow& gamble = *f.DoubleUp();
        std::string what = "double-up of " + std::to_string(gamble.GambleAmount());
        if (Pick(2) == 0) {
            (Pick(2) ? gamble.redButton : gamble.blackButton).PerformClick();
            what += ", colour";
        }
        // A gamble still open after its card shows is taken.
        m_rig.RunUntil([&] { return !gamble.Gambling(); }, 10'000);
        if (f.GetMachine().WinBeingGambled())
            gamble.takeWinButton.PerformClick();
        EXPECT_FALSE(f.GetMachine().WinBeingGambled());
        m_rig.Settle();
        return what + ", back with " + FormatFigure(m_rig.S().lastWin);
    }

    int Pick(int n) { return int(m_choices.Next() * n); }

    Meters Read() { return test::ReadMeters(m_rig.window->Meters()); }

    GameWindowRig m_rig;
    Random m_choices;
    Meters m_start;
    std::optional<Meters> m_percentMeters;
};

class MeterIdentity : public ::testing::TestWithParam<std::uint64_t> { };

TEST_P(MeterIdentity, TheMetersAccountForEveryCreditShown)
{
    Session session(GetParam());
    std::ostringstream history;
    for (int step = 0; step < 24 && !HasFailure(); ++step) {
        history << step << ": " << session.Step() << "\n";
        session.Check(history.str());
    }
    EXPECT_GT(session.Games(), 0) << "a session should play some games\n" << history.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MeterIdentity, ::testing::Values(1u, 3u, 5u),
    [](const auto& testCase) { return "Seed" + std::to_string(testCase.param); });

} // namespace
} // namespace velmora
