// A monkey on the whole game: random clicks on whatever controls are shown (or on random
// points), at random virtual times, across many games with every window in play: the operator
// menu with its add, take-out and game-type choices (message boxes answered at random), the
// double-up, the score card, autoplay and both game types. After every event the game must
// hold together: no two games at once, five stop sounds per spin (none with the sound switched
// off), no negative credits, in the Credits type the meters account for every credit shown, and
// the meters and the money shown agree with an account of their own of what every game and
// every card earned (MoneyAccount).
//
// VELMORA_MONKEY_GAMES and VELMORA_MONKEY_CLICKS set the size of the run (at least that many
// games and clicks; by default 1000 games and 100 000 clicks, in the sanitizer build as well);
// VELMORA_MONKEY_SEED picks another session.

#include "GameSession.h"
#include "doubleup/DoubleUpWindow.h"
#include "game/MoneyAccount.h"
#include "game/PersistentSettings.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

namespace velmora::test {
namespace {

constexpr std::int64_t kDefaultGames = 1000;
constexpr std::int64_t kDefaultClicks = 100'000;

std::int64_t EnvNumber(const char* name, std::int64_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    return std::strtoll(text, nullptr, 10);
}

class Monkey {
public:
    Monkey(GameSession& session, std::uint64_t seed, int freeGamesAwarded)
        : m_s(session)
        , m_rng(seed)
        , m_account(ReadReading(session), freeGamesAwarded)
        , m_watch(session.loop, 1, [this] { Watch(); })
        , m_hands(session.loop, 20, [this] { Act(); })
    {
        m_baseline = m_s.ReadMeters();
        m_gamesCounted = ReadGamesPlayed(m_s.store);
        m_gameType = m_s.State().gameType;
    }

    // Runs until both targets are reached; false if the virtual time limit came first.
    bool Run(std::int64_t games, std::int64_t clicks, Nanoseconds limit)
    {
        return m_s.RunUntil([&] { return !m_failures.empty() || (m_spins >= games && m_clicks >= clicks); }, limit);
    }

    const std::vector<std::string>& Failures() const { return m_failures; }
    std::int64_t Spins() const { return m_spins; }
    std::int64_t Clicks() const { return m_clicks; }
    std::string Coverage() const
    {
        std::ostringstream text;
        text << m_spins << " games (" << m_percentSpins << " in Percent, " << m_freeSpins << " free), " << m_clicks
             << " clicks (" << m_pointClicks << " on random points), " << m_gambles << " gambles, " << m_scoreCards
             << " score-card openings, " << m_menuOpenings << " menu openings, " << m_s.host.MessageBoxes().size()
             << " message boxes, " << m_autoplaySpins << " autoplay games";
        return text.str();
    }
    std::int64_t Gambles() const { return m_gambles; }
    std::int64_t SpinsHeard() const { return m_spinsHeard; }
    std::int64_t ScoreCards() const { return m_scoreCards; }
    std::int64_t PercentSpins() const { return m_percentSpins; }
    std::int64_t AutoplaySpins() const { return m_autoplaySpins; }
    std::int64_t MessageBoxes() const { return std::int64_t(m_s.host.MessageBoxes().size()); }
    const test::MoneyAccount& Account() const { return m_account; }
    std::int64_t AccountChecks() const { return m_accountChecks; }

private:
    void Fail(const std::string& what)
    {
        if (m_failures.size() < 20)
            m_failures.push_back("at " + std::to_string(m_s.host.Now() / kMs) + " ms, after " + std::to_string(m_clicks)
                + " clicks and " + std::to_string(m_spins) + " games: " + what);
    }

    // Cheap checks, every millisecond of virtual time.
    void Watch()
    {
        GameWindow& game = *m_s.window;
        GameState& state = m_s.State();
        if (state.gameType != m_gameType) {
            m_gameType = state.gameType;
            m_account.TypeSwitched();
        }
        for (; m_soundsSeen < m_s.host.Sounds().size(); ++m_soundsSeen) {
            if (m_s.host.Sounds()[m_soundsSeen].fileName == "QL-QuietClonk.wav")
                ++m_stopSounds;
        }

        const bool spinning = game.Spinning();
        if (spinning && !m_wasSpinning) {
            m_account.GameStarted(TypeNow(), state.Stake());
            m_stopSoundsAtStart = m_stopSounds;
            m_soundOnAtStart = m_s.loop.SoundOn();
            m_soundSwitchedInSpin = false;
            if (game.endOfGameTimer.Enabled())
                Fail("a game started before the previous one's end-of-game step");
            if (state.gameType == GameType::Percent)
                ++m_percentSpins;
            if (state.autoplayOn)
                ++m_autoplaySpins;
        }
        // The menu's sound switch may be clicked too: a spin with the sound off stops silently.
        if (spinning && m_s.loop.SoundOn() != m_soundOnAtStart)
            m_soundSwitchedInSpin = true;
        if (!spinning && m_wasSpinning) {
            std::array<int, kReelCount> stops {};
            for (int reel = 0; reel < kReelCount; ++reel)
                stops[std::size_t(reel)] = game.Spin().Reels()[std::size_t(reel)].CurrentSymbol();
            m_account.GameStopped(stops, state.rowOrder, state.linesPlayed, state.betPerLine);
            ++m_spins;
            const std::int64_t heard = m_stopSounds - m_stopSoundsAtStart;
            const std::int64_t expected = m_soundOnAtStart ? 5 : 0;
            if (m_soundSwitchedInSpin ? heard > 5 : heard != expected)
                Fail(std::to_string(heard) + " stop sounds in one spin with the sound "
                    + (m_soundOnAtStart ? "on" : "off"));
            if (m_soundOnAtStart && !m_soundSwitchedInSpin)
                ++m_spinsHeard;
            const std::int64_t counted = ReadGamesPlayed(m_s.store);
            if (counted != m_gamesCounted + 1)
                Fail(std::to_string(counted - m_gamesCounted) + " games started during one spin");
            m_gamesCounted = counted;
            if (state.freeGamesToGo >= 0 && state.freeGamesToGoBefore > 0)
                ++m_freeSpins;
        }
        m_wasSpinning = spinning;
        if (spinning && state.GameIdle())
            Fail("the reels spin while the game is idle");
        if (state.credits < 0 || state.pendingWin < 0 || state.playedTotal < 0)
            Fail("negative figures: credits " + FormatFigure(state.credits) + ", won " + FormatFigure(state.pendingWin)
                + ", played " + FormatFigure(state.playedTotal));
        if (state.gameType == GameType::Percent && state.credits != 0)
            Fail("credits held in the Percent type: " + FormatFigure(state.credits));

        DoubleUpWindow* gamble = game.DoubleUp();
        if (gamble && !m_choicesWatched)
            WatchCardChoices(*gamble);
        const bool gambling = gamble && gamble->Visible();
        if (gambling && !m_wasGambling)
            ++m_gambles;
        m_wasGambling = gambling;
        bool card = false;
        for (Window* window : m_s.loop.Windows())
            card = card || (window->Caption() == "Scorecard" && window->Visible());
        if (card && !m_wasCard)
            ++m_scoreCards;
        m_wasCard = card;
        const bool menu = game.Menu() && game.Menu()->Visible();
        if (menu && !m_wasMenu)
            ++m_menuOpenings;
        m_wasMenu = menu;
    }

    // The meters against the credits shown: in the Credits type the growth of in + won - played
    // - out since the type was last switched to Credits equals the credits (pending win apart).
    void CheckMeters()
    {
        GameState& state = m_s.State();
        if (state.gameType == GameType::Percent) {
            m_wasPercent = true;
            return;
        }
        const Meters meters = m_s.ReadMeters();
        if (m_wasPercent) {
            m_wasPercent = false;
            m_baseline = meters;
            m_creditsAtBaseline = state.credits;
            return;
        }
        const std::int64_t shown = state.credits - m_creditsAtBaseline;
        if (meters.CreditsSince(m_baseline) != shown)
            Fail("meters account for " + std::to_string(meters.CreditsSince(m_baseline)) + " credits, "
                + std::to_string(shown) + " shown");
    }

    static test::MeterReading ReadReading(GameSession& session) { return session.ReadMeters(); }

    GameType TypeNow() { return m_s.State().gameType; }

    // Every card drawn is entered in the account with the choice that drew it: each choice
    // button's click is wrapped, and a click after which a card face shows drew that card (a
    // click the machine refuses leaves the card back showing). The amount the machine then holds
    // and the amount shown must be what the account makes of the card.
    void WatchCardChoices(DoubleUpWindow& gamble)
    {
        m_choicesWatched = true;
        using Kind = test::CardChoice::Kind;
        const std::pair<CommandButton*, test::CardChoice> choices[] = {
            { &gamble.blackButton, { Kind::Colour, kBlack } },
            { &gamble.redButton, { Kind::Colour, kRed } },
            { &gamble.spadeButton, { Kind::Suit, kSpades } },
            { &gamble.clubButton, { Kind::Suit, kClubs } },
            { &gamble.heartButton, { Kind::Suit, kHearts } },
            { &gamble.diamondButton, { Kind::Suit, kDiamonds } },
        };
        for (const auto& [button, choice] : choices) {
            button->onClick = [this, &gamble, choice = choice, original = button->onClick] {
                const Machine& machine = m_s.window->GetMachine();
                const std::optional<Gamble> before = machine.OpenGamble();
                const GameType type = TypeNow();
                // The machine settles the card as it draws it; the account takes it when the
                // click returns, after the card has shown for its wait.
                m_cardBeingDrawn = true;
                original();
                m_cardBeingDrawn = false;
                int shownSuit = -1;
                for (int suit = kSpades; suit <= kDiamonds; ++suit) {
                    if (gamble.CardFace(suit).Visible())
                        shownSuit = suit;
                }
                if (shownSuit < 0 || gamble.backCard.Visible())
                    return;
                if (!before) {
                    Fail("a card was drawn with no gamble open");
                    return;
                }
                const std::optional<Gamble> after = machine.OpenGamble();
                const std::int64_t held = after ? after->Amount() : -1;
                const std::int64_t expected = m_account.CardDrawn(type, before->Amount(), choice, shownSuit);
                const std::string shown = gamble.gambleAmountLabel.Caption();
                if (held != expected || shown != std::to_string(expected))
                    Fail("a gamble of " + std::to_string(before->Amount()) + " became " + std::to_string(held)
                        + " (shown " + shown + ") where the card makes it " + std::to_string(expected));
            };
        }
    }

    // The meters and the money shown against the account, whenever no game is between its start
    // and its end-of-game step (its win is then neither the account's nor shown yet) and no card
    // is being drawn (the account has not taken it yet).
    void CheckAccount()
    {
        GameWindow& game = *m_s.window;
        GameState& state = m_s.State();
        if (m_wasSpinning || game.Spinning() || !state.GameIdle() || game.endOfGameTimer.Enabled() || m_cardBeingDrawn)
            return;
        DoubleUpWindow* gamble = game.DoubleUp();
        const bool gambling = gamble && gamble->Visible();
        test::MoneyShown shown;
        if (state.gameType == GameType::Credits) {
            shown.credits = state.credits;
            const std::optional<Gamble> open = game.GetMachine().OpenGamble();
            if (gambling)
                shown.gambled = open ? open->Amount() : 0;
            else
                shown.pending = state.pendingWin;
        }
        ++m_accountChecks;
        const std::string problem = m_account.Check(ReadReading(m_s), TypeNow(), shown);
        if (!problem.empty())
            Fail("account: " + problem);
    }

    // Every shown, enabled control with a click handler, in every shown window but the quit button.
    void Collect(Control& control, std::vector<Control*>& into)
    {
        if (!control.ShownOnScreen())
            return;
        if (control.EnabledOnScreen() && control.onClick && &control != &m_s.window->quitButton)
            into.push_back(&control);
        for (Control* child : control.Children())
            Collect(*child, into);
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void Act()
    {
        CheckMeters();
        CheckAccount();

        // Message boxes (the take-out question) get a random answer; keep one scripted ahead.
        if (m_scriptedAnswers <= m_s.host.MessageBoxes().size()) {
            m_s.host.ScriptAnswer(Pick(2) == 0 ? MessageBoxResult::Yes : MessageBoxResult::No);
            ++m_scriptedAnswers;
        }

        std::vector<Control*> controls;
        for (Window* window : m_s.loop.Windows()) {
            if (window->Loaded() && window->Caption() != "watcher")
                Collect(*window, controls);
        }
        // Bias towards the game's own buttons, or the menu and the windows over the game would
        // take most clicks and few games would be played.
        std::vector<Control*> gameControls;
        Collect(*m_s.window, gameControls);
        if (!gameControls.empty() && Pick(100) < 40)
            controls = std::move(gameControls);
        // A win is offered for the double-up only until the next game: take it now and then.
        if (m_s.window->doubleUpButton.ShownOnScreen() && Pick(100) < 25)
            controls = { &m_s.window->doubleUpButton };
        const Rect quit = m_s.window->quitButton.ScreenRect();
        int x = 0;
        int y = 0;
        if (controls.empty() || Pick(100) < 12) {
            do {
                x = Pick(m_s.host.ScreenWidth());
                y = Pick(m_s.host.ScreenHeight());
            } while (quit.Contains(x, y));
            ++m_pointClicks;
        } else {
            Control* target = controls[std::size_t(Pick(int(controls.size())))];
            const Rect r = target->ScreenRect();
            x = r.x + Pick(std::max(r.w, 1));
            y = r.y + Pick(std::max(r.h, 1));
            if (quit.Contains(x, y))
                return;
        }
        m_s.host.Click(m_s.host.Now(), x, y);
        ++m_clicks;

        // Random virtual times: mostly quick clicks, now and then a pause that lets games run.
        const int roll = Pick(100);
        const int interval = roll < 95 ? 1 + Pick(40) : (roll < 99 ? 50 + Pick(450) : 500 + Pick(2500));
        m_hands.GetTimer().SetInterval(interval);
    }

    GameSession& m_s;
    std::mt19937_64 m_rng;
    test::MoneyAccount m_account;
    Watcher m_watch;
    Watcher m_hands;
    bool m_choicesWatched = false;
    bool m_cardBeingDrawn = false;
    GameType m_gameType = GameType::Credits;
    std::int64_t m_accountChecks = 0;
    Meters m_baseline;
    std::int64_t m_creditsAtBaseline = 0;
    bool m_wasPercent = false;
    std::int64_t m_gamesCounted = 0;
    std::size_t m_soundsSeen = 0;
    std::int64_t m_stopSounds = 0;
    std::int64_t m_stopSoundsAtStart = 0;
    bool m_soundOnAtStart = true;
    bool m_soundSwitchedInSpin = false;
    std::int64_t m_spinsHeard = 0;
    bool m_wasSpinning = false;
    bool m_wasGambling = false;
    bool m_wasCard = false;
    bool m_wasMenu = false;
    std::size_t m_scriptedAnswers = 0;
    std::int64_t m_spins = 0;
    std::int64_t m_percentSpins = 0;
    std::int64_t m_freeSpins = 0;
    std::int64_t m_autoplaySpins = 0;
    std::int64_t m_clicks = 0;
    std::int64_t m_pointClicks = 0;
    std::int64_t m_gambles = 0;
    std::int64_t m_scoreCards = 0;
    std::int64_t m_menuOpenings = 0;
    std::vector<std::string> m_failures;
};

TEST(Monkey, RandomClicksAcrossManyGamesKeepTheGameConsistent)
{
    const std::int64_t games = EnvNumber("VELMORA_MONKEY_GAMES", kDefaultGames);
    const std::int64_t clicks = EnvNumber("VELMORA_MONKEY_CLICKS", kDefaultClicks);
    const auto seed = std::uint64_t(EnvNumber("VELMORA_MONKEY_SEED", 20251216));

    // Some games play in free-games series too.
    constexpr int kFreeGames = 2;
    GameSession session(seed, 800, 600, { .freeGamesAwarded = kFreeGames });
    Monkey monkey(session, seed, kFreeGames);
    const auto start = std::chrono::steady_clock::now();
    const bool finished = monkey.Run(games, clicks, Nanoseconds(games) * 20'000 * kMs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey: %s in %.1f s of virtual time, %.1f s wall\n", monkey.Coverage().c_str(),
        double(session.host.Now()) / 1e9, seconds);
    std::printf("monkey: the account checked %lld times: %lld games, %lld cards, %lld earned, %lld staked\n",
        static_cast<long long>(monkey.AccountChecks()), static_cast<long long>(monkey.Account().Games()),
        static_cast<long long>(monkey.Account().Cards()), static_cast<long long>(monkey.Account().Earned()),
        static_cast<long long>(monkey.Account().Staked()));

    for (const std::string& failure : monkey.Failures())
        ADD_FAILURE() << failure;
    ASSERT_TRUE(finished) << "targets not reached: " << monkey.Coverage();
    // The run reached every part of the game it is meant to shake.
    EXPECT_GT(monkey.Gambles(), 0);
    EXPECT_GT(monkey.SpinsHeard(), 0) << "the five stop sounds were checked with the sound on";
    EXPECT_GT(monkey.ScoreCards(), 0);
    EXPECT_GT(monkey.PercentSpins(), 0);
    EXPECT_GT(monkey.Spins() - monkey.PercentSpins(), 0);
    EXPECT_GT(monkey.AutoplaySpins(), 0);
    EXPECT_GT(monkey.MessageBoxes(), 0);
    // The account saw the games and cards the run played (the last game may still spin), and
    // was held against the game.
    EXPECT_GE(monkey.Account().Games(), monkey.Spins());
    EXPECT_LE(monkey.Account().Games(), monkey.Spins() + 1);
    EXPECT_GT(monkey.Account().Cards(), 0);
    EXPECT_GT(monkey.AccountChecks(), monkey.Spins());
}

} // namespace
} // namespace velmora::test
