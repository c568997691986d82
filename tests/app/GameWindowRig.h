#pragma once
// A whole game on the headless host: virtual clock, event loop, a settings store in a folder of
// its own, a seeded generator and the real main window built from the real assets. Helpers run
// the loop in virtual time, play whole games and run a probe at a given moment inside the loop
// (for looking at the game while the reels spin, when the 50 ms poll holds the loop).

#include "app/GameWindow.h"
#include "game/CreditMeters.h"
#include "game/PersistentSettings.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessHost.h"
#include "platform/OptionButton.h"
#include "platform/PerformanceCounter.h"
#include "platform/SeededRandom.h"
#include "platform/SettingsStore.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "support/MachineStateAccess.h"
#include "support/StoredMeters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::test {

inline const std::filesystem::path kAssetFolder = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets";

using ScratchFolder = test::TempFolder;

// Runs `action` once, at a given virtual time, from inside whatever loop is running then.
class Probe {
public:
    explicit Probe(EventLoop& loop) : m_window(loop, "probe"), m_timer(m_window, 1, [this] { Fire(); }) { }

    void At(Nanoseconds when, std::function<void()> action)
    {
        m_actions.push_back({ [this, when] { return m_window.GetLoop().Now() >= when; }, std::move(action) });
        m_timer.SetEnabled(true);
    }
    // Runs `action` on the first millisecond tick at which `condition` holds.
    void When(std::function<bool()> condition, std::function<void()> action)
    {
        m_actions.push_back({ std::move(condition), std::move(action) });
        m_timer.SetEnabled(true);
    }
    int Pending() const { return int(m_actions.size()); }

private:
    void Fire()
    {
        std::vector<Entry> due;
        std::erase_if(m_actions, [&](Entry& entry) {
            if (!entry.condition())
                return false;
            due.push_back(std::move(entry));
            return true;
        });
        if (m_actions.empty())
            m_timer.SetEnabled(false);
        for (Entry& entry : due)
            entry.action();
    }

    struct Entry {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    Window m_window; // hidden: it only owns the timer
    Timer m_timer;
    std::vector<Entry> m_actions;
};

// The first game of a rig made with `seed`: the game draws the five start stops and the row order
// (the reels' first window and blur come from the cosmetic generator); each reel ends its spin at
// start + length.
struct PredictedGame {
    std::array<int, kReelCount> currentSymbols {};
    int rowOrder = 0;
    WindowCells cells {};
    SpinScore score;
};

inline PredictedGame PredictFirstGame(std::uint64_t seed)
{
    SeededRandom random(seed);
    PredictedGame game;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int start = random.Choose(kStopsPerReel);
        game.currentSymbols[std::size_t(reel)] = WrapStop(start + kSymbolsToAnimate[std::size_t(reel)]);
    }
    game.rowOrder = random.Choose(kRowOrderCount);
    game.cells = WindowFromStops(game.currentSymbols, game.rowOrder);
    game.score = ScoreWindow(game.cells);
    return game;
}

// The credits a predicted game pays at `lines` lines and `bet` per line.
inline std::int64_t Credits(const PredictedGame& game, int lines, int bet)
{
    return SpinCredits(game.score, lines, bet);
}

// The first seed from `from` on whose first game satisfies `want`.
inline std::uint64_t FindSeed(const std::function<bool(const PredictedGame&)>& want, std::uint64_t from = 1)
{
    for (std::uint64_t seed = from; seed < from + 1'000'000; ++seed) {
        if (want(PredictFirstGame(seed)))
            return seed;
    }
    throw std::runtime_error("no seed gives the wanted first game");
}

// The reels' blur generator of a rig: a seeded stream that takes `extraWordsPerDraw` more words
// for each draw, as an animation drawing more blur symbols would, and counts its draws.
class CosmeticDraws final : public Random {
public:
    explicit CosmeticDraws(std::uint64_t seed) : m_stream(seed) { }
    std::uint64_t NextBits() override
    {
        ++m_draws;
        for (int extra = 0; extra < m_extraWordsPerDraw; ++extra)
            m_stream.NextBits();
        return m_stream.NextBits();
    }
    void SetExtraWordsPerDraw(int words) { m_extraWordsPerDraw = words; }
    std::uint64_t Draws() const { return m_draws; }

private:
    SeededRandom m_stream;
    int m_extraWordsPerDraw = 0;
    std::uint64_t m_draws = 0;
};

struct GameWindowRig {
    // `beforeCreate` may script the host before the window is built (input during start-up).
    explicit GameWindowRig(std::uint64_t seed = 1, int screenWidth = 800, int screenHeight = 600,
        const std::function<void(HeadlessHost&)>& beforeCreate = {}, MachineOptions machineOptions = {})
        : host(screenWidth, screenHeight)
        , loop(host, kAssetFolder / "fonts")
        , store(folder.Path() / "config")
        , random(seed)
        , cosmetic(~seed)
        , counter(host)
        , probe(loop)
    {
        if (beforeCreate)
            beforeCreate(host);
        auto made = GameWindow::Create(loop, store, random, cosmetic, counter, kAssetFolder, machineOptions);
        if (!made)
            throw std::runtime_error(made.ErrorMessage());
        window = std::move(made.Value());
        // The window has been painted and its reels drawn, as a player first sees it.
        RunFor(60);
    }

    GameState& S() { return MachineStateAccess::State(window->GetMachine()); }
    Nanoseconds Now() { return host.Now(); }
    static constexpr Nanoseconds Ms(std::int64_t ms) { return ms * kMillisecond; }

    // Runs the loop for `ms` of virtual time (a spin in progress may carry it a little further).
    void RunFor(std::int64_t ms)
    {
        const Nanoseconds until = host.Now() + Ms(ms);
        loop.RunUntil([] { return false; }, until);
    }

    bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs = 10'000)
    {
        return loop.RunUntil(done, host.Now() + Ms(maxMs));
    }

    // Idle with every credit counted: nothing spins, no end of game is pending, no count-up runs.
    bool Settled()
    {
        return S().GameIdle() && !window->Spinning() && S().countUpRemaining == 0 && !window->endOfGameTimer.Enabled();
    }

    // Waits until the game in progress (if any) has ended and its win has been counted up.
    void Settle()
    {
        ASSERT_TRUE(RunUntil([this] { return Settled() && !window->countUpTimer.Enabled(); }, 20'000))
            << "the game did not come to rest";
    }

    // Puts credits on the machine through the operator menu, as the operator does.
    void AddCredits(std::int64_t amount)
    {
        window->menuButton.PerformClick();
        OperatorMenu* menu = window->Menu();
        ASSERT_NE(menu, nullptr);
        while (menu->Amount() < amount)
            menu->AmountUpButton().PerformClick();
        while (menu->Amount() > amount)
            menu->AmountDownButton().PerformClick();
        ASSERT_EQ(menu->Amount(), amount) << "the menu adds in steps of its increment";
        menu->AddCreditsButton().PerformClick();
        menu->ExitButton().PerformClick();
    }

    // Plays one whole game with the bet button `betIndex` (1..5) and waits until it has ended
    // and its win has been counted up. Returns whether a game started.
    bool PlayWholeGame(int betIndex = 1)
    {
        const std::int64_t before = ReadGamesPlayed(store);
        window->BetButton(betIndex).PerformClick();
        const bool started = ReadGamesPlayed(store) == before + 1;
        Settle();
        return started;
    }

    std::int64_t Meter(const char* key) { return test::ReadMeter(store, key); }

    ScratchFolder folder;
    HeadlessHost host;
    EventLoop loop;
    SettingsStore store;
    SeededRandom random;    // the outcomes
    CosmeticDraws cosmetic; // the reels' blur
    HostCounter counter;
    Probe probe;
    std::unique_ptr<GameWindow> window;
};

// The game started as main starts it, on a settings folder of the caller's: a restart on what an
// earlier run left, or a folder prepared beforehand. `beforeStart` may script the host first (the
// answer to a message box that the start shows).
struct GameOnFolder {
    explicit GameOnFolder(const std::filesystem::path& config, std::uint64_t seed = 1,
        const std::function<void(HeadlessHost&)>& beforeStart = {})
        : loop(host, kAssetFolder / "fonts")
        , store(config)
        , random(seed)
        , cosmetic(~seed)
        , counter(host)
    {
        if (beforeStart)
            beforeStart(host);
        auto made = GameWindow::Create(loop, store, random, cosmetic, counter, kAssetFolder);
        if (!made)
            throw std::runtime_error(made.ErrorMessage());
        window = std::move(made.Value());
    }

    HeadlessHost host;
    EventLoop loop;
    SettingsStore store;
    SeededRandom random;   // the outcomes
    SeededRandom cosmetic; // the reels' blur
    HostCounter counter;
    std::unique_ptr<GameWindow> window;
};

// A press and release through the host's input at the middle of a control, as the player clicks.
inline void Click(GameWindowRig& rig, Control& control)
{
    const Rect r = control.ScreenRect();
    rig.host.Click(rig.host.Now(), r.x + r.w / 2, r.y + r.h / 2);
    rig.loop.DoEvents();
}

// Puts 100 credits on the machine through the menu, its amount stepped by 100.
inline void AddHundredCredits(GameWindowRig& rig)
{
    Click(rig, rig.window->menuButton);
    ASSERT_TRUE(rig.window->Menu() && rig.window->Menu()->Visible());
    Click(rig, rig.window->Menu()->IncrementOption(1));
    Click(rig, rig.window->Menu()->ExitButton());
    rig.AddCredits(100);
    ASSERT_EQ(rig.S().credits, 100);
}

} // namespace velmora::test
