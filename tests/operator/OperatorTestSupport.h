#pragma once
// Shared pieces of the operator tests: a settings folder of its own per test, a stand-in for the
// main window as the menu sees it, the menu open on the headless host, and readers for what the
// store holds.

#include "game/CreditMeters.h"
#include "game/GameState.h"
#include "game/PersistentSettings.h"
#include "operator/OperatorMenu.h"
#include "platform/EventLoop.h"
#include "platform/FileSettingsStore.h"
#include "platform/HeadlessHost.h"
#include "platform/SeededRandom.h"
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

inline std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The copies set aside for damaged values of `application`, oldest name first.
inline std::vector<std::filesystem::path> DamagedCopies(const FileSettingsStore& store, const std::string& application)
{
    const std::string prefix = store.FileFor(application).filename().string() + ".damaged-";
    std::vector<std::filesystem::path> copies;
    if (!std::filesystem::exists(store.Folder()))
        return copies;
    for (const auto& entry : std::filesystem::directory_iterator(store.Folder())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Runs `work` in `processes` forked processes at once; whether every one of them finished.
inline bool RunInProcessesAtOnce(int processes, const std::function<void()>& work)
{
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        if (child < 0)
            break;
        if (child == 0) {
            work();
            _exit(0);
        }
        children.push_back(child);
    }
    bool finished = int(children.size()) == processes;
    for (const pid_t child : children) {
        int status = 0;
        finished = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && finished;
    }
    return finished;
}

inline constexpr const char* kMissing = "<missing>";

inline std::string MeterText(const SettingsStore& store, const char* key)
{
    return store.Read(kMeterApplication, kMeterSection, key, kMissing);
}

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

// The operator menu open on the headless host over a machine whose settings are in a folder of
// their own; a base for the menu tests' fixtures.
class MenuOnHost {
protected:
    MenuOnHost()
    {
        auto created = OperatorMenu::Create(m_loop, m_client.machine, kAssets);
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
    std::unique_ptr<OperatorMenu> m_menu;
};

} // namespace velmora::test
