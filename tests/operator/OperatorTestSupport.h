#pragma once
// Shared pieces of the operator tests: a settings folder of its own per test, a stand-in for the
// main window as the menu sees it, and the menu open on the headless host (the readers for what
// the store holds are game/StoreFiles.h).

#include "game/CreditMeters.h"
#include "game/GameState.h"
#include "game/PersistentSettings.h"
#include "game/StoreFiles.h"
#include "operator/OperatorMenu.h"
#include "platform/EventLoop.h"
#include "platform/FileSettingsStore.h"
#include "platform/HeadlessHost.h"
#include "platform/SeededRandom.h"
#include "platform/SettingsStore.h"
#include "reelview/SymbolPictures.h"
#include "support/MachineRig.h"
#include "support/StoredMeters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

// The machine the menu works on, with a view that records what the machine shows.
struct MenuMachine {
    explicit MenuMachine(SettingsStore& store)
        : machine(store, random, clock, view)
        , state(MachineStateAccess::State(machine))
    {
    }

    RecordingView view;
    SeededRandom random { 1 };
    FixedWallClock clock;
    Machine machine;
    GameState& state;
};

inline const std::filesystem::path kAssets = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets";

// The symbol pictures the main window loads and hands to the menu.
inline SymbolPictures LoadedSymbols()
{
    auto loaded = LoadSymbolPictures(kAssets);
    if (!loaded)
        throw std::runtime_error(loaded.ErrorMessage());
    return loaded.Value();
}

// The operator menu open on the headless host over a machine whose settings are in a folder of
// their own; a base for the menu tests' fixtures.
class MenuOnHost {
protected:
    MenuOnHost()
    {
        auto created = OperatorMenu::Create(m_loop, m_client.machine, kAssets, m_symbols);
        if (!created.Ok())
            throw std::runtime_error(created.ErrorMessage());
        m_menu = std::move(created.Value());
        m_menu->Show();
    }

    // A click as the player makes it: press and release at the control's centre on screen.
    void ClickOnScreen(Control& control)
    {
        const Rect r = control.ScreenRect();
        m_host.Click(m_host.Now(), r.x + r.w / 2, r.y + r.h / 2);
        m_loop.DoEvents();
        m_loop.DoEvents();
    }

    TempFolder m_folder;
    FileSettingsStore m_store { m_folder.Path() };
    HeadlessHost m_host;
    EventLoop m_loop { m_host, kAssets / "fonts" };
    MenuMachine m_client { m_store };
    SymbolPictures m_symbols = LoadedSymbols();
    std::unique_ptr<OperatorMenu> m_menu;
};

} // namespace velmora::test
