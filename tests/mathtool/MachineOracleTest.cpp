// The real machine played through long random sessions, held against what it must do.
//
// A player and an operator act at random: lines and bets, autoplay, the double-up with colour or
// suit guesses, free-games series (awarded through the machine's options, as the pay table awards
// none), credits added and paid out, presses the machine must refuse while a game runs. The
// machine runs on an in-memory settings store with a view that records nothing, so a session
// plays more than a hundred thousand games a second. After every event:
// - the money identity of the stored record: Credits = CredIn + CredWon - CredOut - CredPlayed
//   (less Unreconciled), and the credits, pending win and gambled amount the machine holds are
//   the ones stored;
// - except between a game's stop and its end of game, the independent account (MoneyAccount.h):
//   every stake, every win scored from the stops with the pure scoring functions, every card
//   settled from its face.
// At the end, the realised return of the games against the exact return the enumeration of every
// outcome gives (per line count, with its spread), and the realised return of the double-up's
// cards against a fair 100 %, each within kSigmas standard deviations. A shorter session played
// on the file store and in memory alike must leave the same settings in both.
//
// Games: VELMORA_ORACLE_GAMES when set; else 1,000,000 (about two seconds on four threads), or
// 200,000 in the sanitizer build, where every step costs about ten times more.

#include "ExactAnalysis.h"
#include "GameModel.h"
#include "MathSummary.h"
#include "game/AccountedMachine.h"
#include "game/GameRecord.h"
#include "game/PersistentSettings.h"
#include "platform/FileSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "support/MachineRig.h"
#include "support/MachineStateAccess.h"
#include "support/QuietView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

// How far a realised return may lie from its exact value, in standard deviations of the sum. A
// fair machine lies further out by chance in about 7 of a million checks (the two tails of the
// normal distribution beyond 4.5); the seeds are fixed, so a pass is a pass on every run.
constexpr double kSigmas = 4.5;

std::int64_t GamesToPlay()
{
    if (const char* games = std::getenv("VELMORA_ORACLE_GAMES"); games && *games)
        return std::max<std::int64_t>(std::atoll(games), 1);
#if defined(__SANITIZE_ADDRESS__)
    return 200'000;
#else
    return 1'000'000;
#endif
}

// The mean and variance of a win per credit staked.
struct WinPerStake {
    double mean = 0.0;
    double variance = 0.0;
};

// One game's win per credit staked, by lines played, from the exact enumeration of every outcome
// (the par sheet's figures).
const std::map<int, WinPerStake>& ExactGameReturn()
{
    static const std::map<int, WinPerStake> kByLines = [] {
        math::EnumerationOptions options;
        options.threads = 2;
        const math::Enumeration enumeration = math::ExactAnalysis(math::GameModel::Velmora()).Run(options);
        std::map<int, WinPerStake> byLines;
        for (const math::LineCountSummary& summary : math::MathSummary::SummariseAll(enumeration))
            byLines[summary.lines] = { summary.rtp.ToDouble(), summary.sdPerStake * summary.sdPerStake };
        return byLines;
    }();
    return kByLines;
}

// What one card makes of each credit gambled on `choice`, over the four suits drawn with equal
// chance, by the account's rule of the double-up.
WinPerStake ExactCardReturn(CardChoice choice)
{
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        const auto factor = double(MoneyAccount::AmountAfterCard(1, choice, suit));
        sum += factor;
        sumOfSquares += factor * factor;
    }
    const double mean = sum / kSuitCount;
    return { mean, sumOfSquares / kSuitCount - mean * mean };
}

// What was staked and returned, against what the exact figures expect of those stakes.
struct ReturnTally {
    std::int64_t count = 0;
    std::int64_t staked = 0;
    std::int64_t returned = 0;
    double expected = 0.0;
    double variance = 0.0;

    void Add(std::int64_t stake, std::int64_t paid, const WinPerStake& exact)
    {
        ++count;
        staked += stake;
        returned += paid;
        expected += double(stake) * exact.mean;
        variance += double(stake) * double(stake) * exact.variance;
    }
    void Add(const ReturnTally& other)
    {
        count += other.count;
        staked += other.staked;
        returned += other.returned;
        expected += other.expected;
        variance += other.variance;
    }
    double Realised() const { return staked > 0 ? double(returned) / double(staked) : 0.0; }
    double Expected() const { return staked > 0 ? expected / double(staked) : 0.0; }
    double Sigmas() const { return variance > 0 ? (double(returned) - expected) / std::sqrt(variance) : 0.0; }
    // Half the width of the accepted band around the expected return, as a return.
    double Band() const { return staked > 0 ? kSigmas * std::sqrt(variance) / double(staked) : 0.0; }
    std::string Describe() const
    {
        char text[200];
        std::snprintf(text, sizeof text, "%lld, realised %.4f %% against %.4f %% (+- %.4f %%), %+.2f sigma",
            static_cast<long long>(count), 100 * Realised(), 100 * Expected(), 100 * Band(), Sigmas());
        return text;
    }
};

// The kinds of events a session counts, to show that each was played.
struct SessionCounts {
    std::int64_t events = 0;
    std::int64_t gamesPlayed = 0; // all of them, each once its reels stopped
    std::int64_t games = 0;       // started by a bet button
    std::int64_t freeGames = 0;
    std::int64_t autoplayGames = 0;
    std::int64_t colourCards = 0;
    std::int64_t suitCards = 0;
    std::int64_t creditsAdded = 0;
    std::int64_t payouts = 0;
    std::int64_t refusedPresses = 0;
};

struct SessionResult {
    std::string failure; // the first event after which something was wrong, and what
    SessionCounts counts;
    ReturnTally games;
    ReturnTally cards;      // by the credits gambled on each card
    ReturnTally cardsAlike; // each card as one credit: what it made of each credit gambled on it
};

// A session of the machine on `Store`: the in-memory store for millions of games, the file store
// to show that the machine's transactions land the same on both.
template<class Store> class OracleSession {
public:
    OracleSession(std::uint64_t seed, int freeGamesAwarded)
        : m_machine(seed, freeGamesAwarded)
        , m_player(seed * 7919 + 17)
    {
    }

    SessionResult Play(std::int64_t games)
    {
        m_machine.M().Resume();
        Checked("the start");
        // Every few events start a game; a session that stops starting them is stuck.
        const std::int64_t eventLimit = 1'000 + games * 100;
        while (m_result.failure.empty() && m_result.counts.gamesPlayed < games) {
            Turn();
            if (m_result.counts.events > eventLimit)
                Fail("no game started for a long time: the session is stuck");
        }
        return m_result;
    }

    const Store& Settings() const { return m_machine.rig.store; }

private:
    bool Chance(int oneIn) { return m_player.Choose(oneIn) == 1; }
    template<std::size_t N> int OneOf(const std::array<int, N>& choices)
    {
        return choices[std::size_t(m_player.Choose(int(N)) - 1)];
    }

    void Turn()
    {
        Machine& machine = m_machine.M();
        const GameState& state = m_machine.S();
        QuietView& view = m_machine.View();
        if (m_machine.Spinning()) {
            if (Chance(8))
                PressDuringTheGame();
            const bool freeGame = m_machine.account.FreeGame();
            m_machine.StopReels();
            ++m_result.counts.gamesPlayed;
            if (freeGame)
                ++m_result.counts.freeGames;
            else
                m_result.games.Add(state.currentStake, MachineStateAccess::LastGameWin(machine),
                    ExactGameReturn().at(state.linesPlayed));
            Checked("the reels stopped");
            return;
        }
        if (view.TimerRunning(MachineTimer::EndOfGame)) {
            if (Chance(8))
                PressDuringTheGame();
            m_machine.Fire(MachineTimer::EndOfGame);
            Checked("the end of the game");
            return;
        }
        if (machine.WinBeingGambled()) {
            GambleTurn();
            return;
        }
        const bool countingUp = view.TimerRunning(MachineTimer::CountUp);
        if (state.autoplayOn) {
            if (Chance(40)) {
                m_machine.ToggleAutoplay();
                Checked("autoplay switched off");
            } else if (countingUp) {
                m_machine.Fire(MachineTimer::CountUp);
                Checked("a count-up tick");
            } else {
                Started(m_machine.Poll(), m_result.counts.autoplayGames);
                Checked("the poll of autoplay");
            }
            return;
        }
        // A free game stakes nothing, but the machine plays it only while the credits would cover
        // the stake.
        if (state.freeGamesToGo > 0 && state.credits + state.pendingWin >= state.Stake()) {
            PlayFreeGame(countingUp);
            return;
        }
        if (countingUp && !Chance(4)) {
            m_machine.Fire(MachineTimer::CountUp);
            Checked("a count-up tick");
            return;
        }
        PlayerOrOperator();
    }

    // Between games, or while a win counts up.
    void PlayerOrOperator()
    {
        const GameState& state = m_machine.S();
        const std::int64_t money = state.credits + state.pendingWin;
        if (money < state.Stake() || Chance(300)) {
            m_machine.AddCredits(OneOf(std::array { 100, 500, 2'000, 10'000 }));
            ++m_result.counts.creditsAdded;
            Checked("credits added by the operator");
        } else if (Chance(250)) {
            m_machine.TakeOut();
            ++m_result.counts.payouts;
            Checked("a payout by the operator");
        } else if (Chance(25)) {
            if (!m_machine.Lines(OneOf(kLineChoices)))
                return Fail("the lines were refused between games");
            Checked("the lines chosen");
        } else if (Chance(120)) {
            Started(m_machine.ToggleAutoplay(), m_result.counts.autoplayGames);
            Checked("autoplay switched on");
        } else if (state.doubleUpOffer > 0 && state.freeGamesToGo == kNoFreeGamesSeries && Chance(2)) {
            if (!m_machine.Gamble())
                return Fail("the double-up did not open on a win of " + std::to_string(state.doubleUpOffer));
            Checked("the double-up opened");
        } else {
            Started(m_machine.Bet(OneOf(kBetsPerLine)), m_result.counts.games);
            Checked("a bet");
        }
    }

    void PlayFreeGame(bool countingUp)
    {
        if (countingUp) {
            m_machine.Fire(MachineTimer::CountUp);
            Checked("a count-up tick before a free game");
            return;
        }
        m_machine.M().ReleaseFreeGames();
        m_machine.Poll();
        const int spins = m_machine.View().spins;
        if (!m_machine.Fire(MachineTimer::FreeGames) || m_machine.View().spins != spins + 1)
            return Fail("a released series started no free game");
        Checked("a free game released");
    }

    void GambleTurn()
    {
        const std::optional<Gamble>& gamble = m_machine.M().OpenGamble();
        if (!gamble)
            return Fail("a gamble is under way but none is open");
        if (gamble->Over() || Chance(4)) {
            if (!m_machine.EndGamble())
                return Fail("the win could not be taken from the double-up");
            Checked("the win taken from the double-up");
            return;
        }
        const bool onSuit = Chance(2);
        const CardChoice choice { onSuit ? CardChoice::Kind::Suit : CardChoice::Kind::Colour,
            m_player.Choose(onSuit ? kSuitCount : 2) - 1 };
        const std::int64_t before = gamble->Amount();
        const std::optional<CardOutcome> outcome = m_machine.Card(choice);
        if (!outcome)
            return Fail("no card was drawn in an open gamble of " + std::to_string(before));
        m_result.cards.Add(before, outcome->gamble.Amount(), ExactCardReturn(choice));
        // Amounts grow fast in a gamble, so the few largest make most of the spread of the return
        // in credits; counted card by card, the return is measured far more closely.
        if (before > 0)
            m_result.cardsAlike.Add(1, outcome->gamble.Amount() / before, ExactCardReturn(choice));
        ++(onSuit ? m_result.counts.suitCards : m_result.counts.colourCards);
        Checked("a card");
    }

    // A bet or a lines button pressed while a game runs: the machine must refuse both.
    void PressDuringTheGame()
    {
        const int spins = m_machine.View().spins;
        const GameState before = m_machine.S();
        const bool betTaken = m_machine.M().PlayAtBet(OneOf(kBetsPerLine));
        const bool linesTaken = m_machine.Lines(OneOf(kLineChoices));
        ++m_result.counts.refusedPresses;
        if (betTaken || linesTaken || m_machine.View().spins != spins || m_machine.S().betPerLine != before.betPerLine
            || m_machine.S().linesPlayed != before.linesPlayed)
            return Fail("a bet or lines button was taken while a game ran");
        Checked("a press refused during a game");
    }

    void Started(bool started, std::int64_t& counter)
    {
        if (started)
            ++counter;
    }

    void Fail(const std::string& what)
    {
        if (!m_result.failure.empty())
            return;
        std::ostringstream text;
        text << "seed " << m_machine.Seed() << ", game " << m_machine.account.Games() << ", event "
             << m_result.counts.events << ": " << what;
        m_result.failure = text.str();
    }

    void Checked(const char* event)
    {
        ++m_result.counts.events;
        if (std::string problem = Problem(); !problem.empty())
            Fail("after " + std::string(event) + ": " + problem);
    }

    std::int64_t Stored(const char* key) const
    {
        return ReadMeterText(m_machine.rig.store.Read(kMeterApplication, kMachineSection, key, "0")).value;
    }

    // What is wrong with the money after an event, or nothing.
    std::string Problem()
    {
        Machine& machine = m_machine.M();
        const GameState& state = m_machine.S();
        if (machine.SaveFailed())
            return "a money step could not be saved";
        const MeterReading meters = m_machine.Meters();
        const std::int64_t credits = Stored(kCreditsKey);
        const std::int64_t pending = Stored(kPendingWinKey);
        const std::int64_t gambled = Stored(kGambledKey);
        const std::int64_t balance = meters.in + meters.won - meters.out - meters.played - Stored(kUnreconciledKey);
        std::ostringstream problem;
        if (credits != balance)
            problem << "the stored credits " << credits
                    << " are not CredIn + CredWon - CredOut - CredPlayed = " << balance << "; ";
        const std::int64_t gambledNow = machine.OpenGamble() ? machine.OpenGamble()->Amount() : 0;
        const std::int64_t pendingNow = machine.WinBeingGambled() ? 0 : state.pendingWin;
        if (credits != state.credits || pending != pendingNow || gambled != gambledNow)
            problem << "the machine holds credits " << state.credits << ", pending " << pendingNow << ", gambled "
                    << gambledNow << " but the record stores " << credits << ", " << pending << ", " << gambled << "; ";
        // The account takes a game's win from the reels' stop, the machine from its end of game.
        if (state.phase != GamePhase::EndOfGame)
            problem << m_machine.Check(meters);
        return problem.str();
    }

    BasicAccountedMachine<BasicMachineRig<Store, QuietView>> m_machine;
    SeededRandom m_player; // the player's and operator's choices, apart from the machine's draws
    SessionResult m_result;
};

struct SessionPlan {
    std::uint64_t seed;
    int freeGamesAwarded; // the game's own rule awards none
};

TEST(MachineOracle, RandomSessionsKeepEveryCreditAndReturnWhatTheMathSays)
{
    const std::int64_t games = GamesToPlay();
    const SessionPlan plans[] = { { 101, kFreeGamesAwarded }, { 202, 3 }, { 303, 10 }, { 404, 1 } };
    const auto sessions = std::int64_t(std::size(plans));
    ExactGameReturn(); // worked out once, before the sessions share it

    std::vector<SessionResult> results(std::size(plans));
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < std::size(plans); ++i) {
            threads.emplace_back([&, i] {
                OracleSession<MemorySettingsStore> session(plans[i].seed, plans[i].freeGamesAwarded);
                results[i] = session.Play((games + sessions - 1) / sessions);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    ReturnTally gameReturn;
    ReturnTally cardReturn;
    ReturnTally cardByCardReturn;
    SessionCounts total;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SessionResult& result = results[i];
        EXPECT_EQ(result.failure, "") << "session of seed " << plans[i].seed << " (" << plans[i].freeGamesAwarded
                                      << " free games a series)";
        gameReturn.Add(result.games);
        cardReturn.Add(result.cards);
        cardByCardReturn.Add(result.cardsAlike);
        const SessionCounts& c = result.counts;
        total.events += c.events;
        total.gamesPlayed += c.gamesPlayed;
        total.games += c.games;
        total.freeGames += c.freeGames;
        total.autoplayGames += c.autoplayGames;
        total.colourCards += c.colourCards;
        total.suitCards += c.suitCards;
        total.creditsAdded += c.creditsAdded;
        total.payouts += c.payouts;
        total.refusedPresses += c.refusedPresses;
        if (plans[i].freeGamesAwarded > 0) {
            EXPECT_GT(c.freeGames, 0) << "the session of seed " << plans[i].seed << " played no free game";
        }
    }
    std::printf("machine oracle: %lld events, %lld games: bet %lld, on autoplay %lld, free %lld; cards on colour "
                "%lld, on suit %lld; credits added %lld times, paid out %lld times; presses refused %lld\n",
        static_cast<long long>(total.events), static_cast<long long>(total.gamesPlayed),
        static_cast<long long>(total.games), static_cast<long long>(total.autoplayGames),
        static_cast<long long>(total.freeGames), static_cast<long long>(total.colourCards),
        static_cast<long long>(total.suitCards), static_cast<long long>(total.creditsAdded),
        static_cast<long long>(total.payouts), static_cast<long long>(total.refusedPresses));
    std::printf("machine oracle: paid games %s\n", gameReturn.Describe().c_str());
    std::printf("machine oracle: double-up cards %s\n", cardReturn.Describe().c_str());
    std::printf("machine oracle: double-up cards counted alike %s\n", cardByCardReturn.Describe().c_str());

    EXPECT_GE(total.gamesPlayed, games);
    EXPECT_EQ(gameReturn.count + total.freeGames, total.gamesPlayed);
    EXPECT_GT(total.autoplayGames, 0);
    EXPECT_GT(total.colourCards, 0);
    EXPECT_GT(total.suitCards, 0);
    EXPECT_GT(total.payouts, 0);
    EXPECT_LT(std::abs(gameReturn.Sigmas()), kSigmas) << "paid games " << gameReturn.Describe();
    EXPECT_LT(std::abs(cardReturn.Sigmas()), kSigmas) << "double-up cards " << cardReturn.Describe();
    EXPECT_LT(std::abs(cardByCardReturn.Sigmas()), kSigmas)
        << "double-up cards counted alike " << cardByCardReturn.Describe();
}

// The settings text with the dates of the journal's games blanked: two runs started a second apart
// date their games apart.
std::string WithoutDates(std::string text)
{
    for (std::size_t at = text.find("time="); at != std::string::npos; at = text.find("time=", at + 1)) {
        std::size_t end = at + 5;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        text.replace(at + 5, end - at - 5, "#");
    }
    return text;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(MachineOracle, ASessionLeavesTheSameSettingsOnFilesAsInMemory)
{
    constexpr std::int64_t kGames = 2'000;
    OracleSession<FileSettingsStore> onFiles(505, 3);
    OracleSession<MemorySettingsStore> inMemory(505, 3);
    const SessionResult fileResult = onFiles.Play(kGames);
    const SessionResult memoryResult = inMemory.Play(kGames);
    EXPECT_EQ(fileResult.failure, "");
    EXPECT_EQ(memoryResult.failure, "");
    EXPECT_EQ(fileResult.counts.events, memoryResult.counts.events) << "the same seeds played apart";
    EXPECT_GT(memoryResult.counts.freeGames + memoryResult.counts.colourCards + memoryResult.counts.suitCards, 0);
    for (const char* application : { kMeterApplication, kGamesApplication }) {
        SCOPED_TRACE(application);
        const std::optional<std::string> inMemoryText = inMemory.Settings().Text(application);
        ASSERT_TRUE(inMemoryText.has_value());
        EXPECT_EQ(WithoutDates(*inMemoryText), WithoutDates(FileText(onFiles.Settings().FileFor(application))));
    }
}

} // namespace
} // namespace velmora::test
