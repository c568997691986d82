#pragma once
// A whole game on the headless host for the monkey test: the real main window in virtual time,
// with a settings folder of its own.

#include "app/GameWindow.h"
#include "game/CreditMeters.h"
#include "game/MoneyAccount.h"
#include "platform/HeadlessHost.h"
#include "platform/OptionButton.h"
#include "platform/SeededRandom.h"
#include "support/MachineStateAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace velmora::test {

inline const std::filesystem::path kAssets = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets";
inline constexpr Nanoseconds kMs = kMillisecond;

using ScratchFolder = test::TempFolder;

using Meters = test::MeterReading;

// Runs `check` every `intervalMs` of virtual time from a hidden window of its own, so that it
// also sees what happens inside nested loops (the spin, a gamble's wait, a modal window).
class Watcher {
public:
    Watcher(EventLoop& loop, int intervalMs, std::function<void()> check)
        : m_window(loop, "watcher")
        , m_timer(m_window, intervalMs, std::move(check), true)
    {
    }
    Timer& GetTimer() { return m_timer; }

private:
    Window m_window;
    Timer m_timer;
};

class GameSession {
public:
    explicit GameSession(
        std::uint64_t seed, int screenWidth = 800, int screenHeight = 600, MachineOptions machineOptions = {})
        : host(screenWidth, screenHeight)
        , store(folder.Path())
        , loop(host, kAssets / "fonts")
        , random(seed)
        , cosmetic(~seed)
        , counter(host)
    {
        // Away from counter value 0, where a change of sign of the counter's low half would read
        // as an elapsed interval at once.
        host.AdvanceClock(1000 * kMs);
        auto made = GameWindow::Create(loop, store, random, cosmetic, counter, kAssets, machineOptions);
        if (!made)
            throw std::runtime_error(made.ErrorMessage());
        window = std::move(made.Value());
    }

    GameState& State() { return MachineStateAccess::State(window->GetMachine()); }

    Meters ReadMeters() const { return test::ReadMeters(store); }

    void RunFor(Nanoseconds duration)
    {
        loop.RunUntil([] { return false; }, host.Now() + duration);
    }

    // Runs until `done`, at most `limit` of virtual time; returns whether `done` became true.
    bool RunUntil(const std::function<bool()>& done, Nanoseconds limit)
    {
        if (done())
            return true;
        return loop.RunUntil(done, host.Now() + limit);
    }

    // A press and release on the middle of a control through host input, now.
    void Click(Control& control)
    {
        const Rect r = control.ScreenRect();
        host.Click(host.Now(), r.x + r.w / 2, r.y + r.h / 2);
        loop.DoEvents();
    }

    // No game in progress, no end-of-game step pending, no win being counted up.
    bool Settled()
    {
        return !window->Spinning() && State().GameIdle() && !window->endOfGameTimer.Enabled()
            && State().countUpRemaining == 0;
    }
    // The end-of-game step has run (a win may still be counting up).
    bool GameOver() { return !window->Spinning() && State().GameIdle() && !window->endOfGameTimer.Enabled(); }

    // Opens the menu, adds `amount` credits (the menu's amount: 1000 unless changed) and closes it.
    void AddCreditsThroughMenu()
    {
        Click(window->menuButton);
        OperatorMenu* menu = window->Menu();
        if (!menu || !menu->Visible())
            throw std::runtime_error("the menu did not open");
        Click(menu->AddCreditsButton());
        Click(menu->ExitButton());
    }

    // Plays paid games with the bet button until one ends with a win offered for the double-up.
    // Returns the win, or 0 when none came within `maxGames`.
    std::int64_t PlayUntilDoubleUpOffered(int betIndex = 1, int maxGames = 200)
    {
        for (int game = 0; game < maxGames; ++game) {
            if (!RunUntil([&] { return Settled(); }, 10'000 * kMs))
                throw std::runtime_error("the game did not settle");
            Click(window->BetButton(betIndex));
            if (!RunUntil([&] { return GameOver(); }, 10'000 * kMs))
                throw std::runtime_error("the game did not end");
            if (window->doubleUpButton.Visible())
                return State().pendingWin;
        }
        return 0;
    }

    HeadlessHost host;
    ScratchFolder folder;
    SettingsStore store;
    EventLoop loop;
    SeededRandom random;   // the outcomes
    SeededRandom cosmetic; // the reels' blur
    HostCounter counter;
    std::unique_ptr<GameWindow> window;
};

} // namespace velmora::test
