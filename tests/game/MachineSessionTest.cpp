// Random sessions on the machine: credits added and taken out, game type switches, lines and bet
// changes, whole games (with free-games series awarded, so that they come up), and wins taken into
// the double-up through random cards. After every step the meters, the credits, the pending win and
// any gambled amount are held against the account of MoneyAccount.h, which scores every game and
// settles every card itself; credits never go negative and the Percent type moves no meter.

#include "AccountedMachine.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmora::test {
namespace {

class Session {
public:
    explicit Session(std::uint64_t seed) : m(seed, 2), m_choices(seed * 7919 + 1)
    {
        EXPECT_TRUE(m.rig.store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "1000"));
        EXPECT_TRUE(m.rig.store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredWon, "77"));
        m.account = MoneyAccount(m.Meters(), 2);
    }

    // One random step; returns what it did, for the failure message.
    std::string Step()
    {
        if (m.View().offerShown && Pick(3) != 0)
            return DoubleUp();
        switch (Pick(10)) {
        case 0:
        case 1: {
            if (m.S().gameType == GameType::Percent)
                return "add refused in the Percent type";
            const std::int64_t amount = (Pick(2) ? 100 : 1000) * (1 + Pick(4));
            m.AddCredits(amount);
            return "add " + std::to_string(amount);
        }
        case 2:
            if (m.S().gameType == GameType::Percent)
                return "take out refused in the Percent type";
            return "take out " + std::to_string(m.TakeOut());
        case 3: {
            const bool percent = Pick(4) == 0; // mostly Credits, where the meters count
            m.SwitchType(percent ? GameType::Percent : GameType::Credits);
            return percent ? "Percent type" : "Credits type";
        }
        case 4: {
            const int lines = kLineChoices[std::size_t(Pick(5))];
            m.Lines(lines);
            return "lines " + std::to_string(lines);
        }
        default: {
            if (m.S().freeGamesToGo > 0) {
                m.M().ReleaseFreeGames();
                m.Poll();
                const bool started = m.Fire(MachineTimer::FreeGames);
                m.FinishGame();
                m.Poll();
                return std::string("free game") + (started ? ", won " + std::to_string(m.account.LastWin()) : ", none");
            }
            const int bet = kBetsPerLine[std::size_t(Pick(Pick(2) ? 2 : 5))]; // mostly small bets
            const bool started = m.PlayWholeGame(bet);
            m.Poll();
            return "game at bet " + std::to_string(bet) + " x " + std::to_string(m.S().linesPlayed)
                + (started ? ", won " + std::to_string(m.account.LastWin()) : ", refused");
        }
        }
    }

    void Check(const std::string& history)
    {
        EXPECT_EQ(m.Check(), "") << history;
        EXPECT_GE(m.S().credits, 0) << history;
        EXPECT_TRUE(m.Settled()) << history;
    }

    AccountedMachine m;

private:
    std::string DoubleUp()
    {
        const std::optional<std::int64_t> amount = m.Gamble();
        if (!amount)
            return "double-up refused";
        std::string what = "double-up of " + std::to_string(*amount);
        for (int card = 0; card < 3 && m.Gambled() > 0 && Pick(2) == 0; ++card) {
            const CardChoice choice = Pick(2) ? CardChoice { CardChoice::Kind::Colour, Pick(2) }
                                              : CardChoice { CardChoice::Kind::Suit, Pick(4) };
            const std::optional<CardOutcome> outcome = m.Card(choice);
            if (!outcome)
                return what + ", a card refused";
            what += ", card " + std::to_string(outcome->card.suit);
            EXPECT_EQ(m.Check(), "") << what << " (during the gamble)";
        }
        m.EndGamble();
        m.CountUp();
        return what + ", back with " + std::to_string(m.S().pendingWin);
    }

    int Pick(int n) { return m_choices.Choose(n) - 1; }

    SeededRandom m_choices;
};

class MachineSession : public ::testing::TestWithParam<std::uint64_t> { };

TEST_P(MachineSession, TheAccountHoldsAfterEveryStep)
{
    Session session(GetParam());
    std::ostringstream history;
    for (int step = 0; step < 400 && !HasFailure(); ++step) {
        history << step << ": " << session.Step() << "\n";
        session.Check(history.str());
    }
    EXPECT_GT(session.m.account.Games(), 20) << "a session should play games\n" << history.str();
    EXPECT_GT(session.m.account.Cards(), 0) << "and gamble some wins\n" << history.str();
    EXPECT_EQ(session.m.account.Games(), session.m.GamesPlayed());
}

INSTANTIATE_TEST_SUITE_P(Seeds, MachineSession, ::testing::Values(1u, 3u, 5u, 8u),
    [](const auto& testCase) { return "Seed" + std::to_string(testCase.param); });

} // namespace
} // namespace velmora::test
