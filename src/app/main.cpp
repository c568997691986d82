// Start-up: the command line (velmora --help says what it takes), one copy of the game at a
// time, every asset checked before anything is touched (a bad sound gets one line on stderr and
// the game starts without it), the real host, the settings store, the outcome generator (the
// operating system's) and the reels' cosmetic one, the main window, and the event loop until the
// last window is unloaded.
//
// With VELMORA_REPORT_STARTUP set, the time of the first frame and of the first frame with the
// reels drawn is printed on stdout, for bench/startup_time.sh.

#include "app/GameOptions.h"
#include "app/GamePictures.h"
#include "app/GameWindow.h"
#include "app/WindowSizeSetting.h"
#include "assets/AssetNames.h"
#include "platform/AssetFolder.h"
#include "platform/EventLoop.h"
#include "platform/FileSettingsStore.h"
#include "platform/ForwardingHost.h"
#include "platform/InstanceLock.h"
#include "platform/PerformanceCounter.h"
#include "platform/ProgramEnd.h"
#include "platform/SeededRandom.h"
#include "platform/Stderr.h"
#include "platform/SystemRandom.h"
#include "sdlhost/SdlHost.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace velmora;

// Passes every call through to the real host and notes when the first frames of the main
// window reach the screen.
class StartupReporter : public ForwardingHost {
public:
    StartupReporter(Host& host, std::chrono::steady_clock::time_point mainEntered)
        : ForwardingHost(host)
        , m_mainEntered(mainEntered)
    {
    }

    void Watch(const GameWindow& window) { m_window = &window; }

    void Present(const Surface& frame) override
    {
        ForwardingHost::Present(frame);
        Presented();
    }

    void PresentChanged(const Surface& frame, Rect changed) override
    {
        ForwardingHost::PresentChanged(frame, changed);
        Presented();
    }

private:
    void Presented()
    {
        // Frames presented while the main window is still being made show no game yet.
        if (!m_window)
            return;
        if (!m_firstReported) {
            m_firstReported = true;
            Report("first-frame");
        }
        // The reels are drawn by the repaint that the first paint asked for.
        if (!m_reelsReported && m_window && !m_window->repaintTimer.Enabled()) {
            m_reelsReported = true;
            Report("reels-drawn");
        }
    }

    void Report(const char* what)
    {
        timespec wall {};
        clock_gettime(CLOCK_REALTIME, &wall);
        const auto sinceMain = std::chrono::steady_clock::now() - m_mainEntered;
        // The processor time of the whole process so far (from before main) and its page
        // faults: on a machine busy with other work these tell more than the clock.
        timespec cpu {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s realtime-ns %lld since-main-ms %.3f cpu-ms %.1f faults %ld\n", what,
            static_cast<long long>(wall.tv_sec) * 1'000'000'000LL + wall.tv_nsec,
            std::chrono::duration<double, std::milli>(sinceMain).count(),
            double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, usage.ru_minflt + usage.ru_majflt);
        std::fflush(stdout);
    }

    std::chrono::steady_clock::time_point m_mainEntered;
    const GameWindow* m_window = nullptr;
    bool m_firstReported = false;
    bool m_reelsReported = false;
};

// The heap in large pages (2 MB) where the kernel offers them on request. Start-up fills about
// 15 MB of fresh memory (the reel-stop copies alone are 8 MB), and on a virtual machine a fault
// on each fresh 4 KB page costs tens of microseconds: about half the processor time between the
// window and the first frame went into them. The heap is grown once by a reserve that is marked
// for large pages, and memory the game frees is kept for its next use instead of being handed
// back and faulted in again. Where the kernel has no large pages to give, nothing changes.
void LargePagesForTheHeap()
{
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    constexpr int kReserve = 64 << 20;
    // Pictures and frames come from the heap, not from a mapping of their own each.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
    mallopt(M_TOP_PAD, kReserve);
    void* grow = std::malloc(std::size_t(1) << 20); // the heap grows by the reserve here
    auto* const end = static_cast<char*>(sbrk(0));
    // The first large-page boundary at or after the new block.
    char* begin = nullptr;
    if (grow) {
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(grow) % kLargePage;
        begin = static_cast<char*>(grow) + (misalignment ? kLargePage - misalignment : 0);
    }
    // Only when the allocation came from the heap that sbrk ends (not from a mapping).
    if (begin && end > begin && std::size_t(end - begin) <= std::size_t(2 * kReserve))
        madvise(begin, std::size_t(end - begin), MADV_HUGEPAGE);
    std::free(grow);
    mallopt(M_TOP_PAD, 1 << 20);
}

int RunGame(const GameOptions& options)
{
    const auto mainEntered = std::chrono::steady_clock::now();
    LargePagesForTheHeap();

    // A second copy on the same settings folder (whatever its runtime folder) ends before it
    // reads or writes anything, saying so on stderr and, for a player who started it from the
    // desktop and never sees stderr, in a small box.
    const std::filesystem::path lockFolder = InstanceLock::DefaultFolder();
    auto lock = InstanceLock::Acquire(lockFolder);
    if (!lock) {
        // Another copy holds the lock file; without the file there is none, the folder is
        // just not usable, and the player should be told.
        if (std::ifstream(lockFolder / "velmora.lock")) {
            SayOnStderr("Velmora is already running");
            SdlHost::ShowNotice("Velmora", "Velmora is already running.");
            return 0;
        }
        SayOnStderr("cannot make the lock file in " + lockFolder.string());
        return 1;
    }

    const AssetSearch search = SearchAssetFolder(ThisProgramsPlaces(assets::kFolderProbe));
    if (search.folder.empty()) {
        SayOnStderr(search.NotFoundMessage());
        return 1;
    }
    const std::filesystem::path& assets = search.folder;
    std::vector<std::string> soundProblems;
    auto pictures = CheckEveryAsset(assets, soundProblems);
    if (!pictures) {
        SayOnStderr(pictures.ErrorMessage());
        return 1;
    }
    for (const std::string& problem : soundProblems)
        SayOnStderr(problem);

    // The settings are read from here on: the window's kept size first.
    FileSettingsStore store(FileSettingsStore::DefaultFolder());
    const std::optional<WindowSize> keptWindowSize = ReadWindowSize(store);
    auto sdlHost = SdlHost::Create("Velmora", assets / "sounds", assets::SoundNames(), assets / "icon.png",
        options.windowed ? WindowMode::Windowed : WindowMode::FullScreen, keptWindowSize);
    if (!sdlHost) {
        SayOnStderr(sdlHost.ErrorMessage());
        return 1;
    }
    StartupReporter reporter(**sdlHost, mainEntered);
    const bool reportStartup = std::getenv("VELMORA_REPORT_STARTUP") != nullptr;
    Host& host = reportStartup ? static_cast<Host&>(reporter) : **sdlHost;

    EventLoop loop(host, assets / "fonts");
    // Every outcome is read from the operating system's generator as it is drawn. The blur has a
    // generator of its own, seeded from it once (never from the clock), so the animation takes
    // no word the outcomes could have had. A generator that fails stops the game here or at the
    // draw (RandomFailure reaches main's message), before anything of a game is recorded.
    SystemRandom outcomes;
    SeededRandom cosmetic(outcomes.NextBits());
    HostCounter counter(host);

    auto window = GameWindow::Create(loop, store, outcomes, cosmetic, counter, assets, std::move(pictures.Value()));
    reporter.Watch(*window);
    loop.Run();
    // The window as the player sized it, for the next run in a window.
    // A size the settings cannot keep is lost for the next run only; the store has said why.
    if (const auto size = (*sdlHost)->WindowedSize(); size && size != keptWindowSize)
        static_cast<void>(WriteWindowSize(store, *size));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const auto parsed = velmora::GameOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
        if (const auto* error = std::get_if<std::string>(&parsed)) {
            velmora::SayOnStderr(*error + " (see velmora --help)");
            return 2;
        }
        const auto& options = std::get<velmora::GameOptions>(parsed);
        if (options.action == velmora::GameOptions::Action::Help) {
            std::cout << velmora::GameOptions::Help();
            return 0;
        }
        if (options.action == velmora::GameOptions::Action::Version) {
            std::cout << velmora::GameOptions::Version() << "\n";
            return 0;
        }
        return RunGame(options);
    } catch (const velmora::ProgramEnd& end) {
        // The player has seen why the game ends; what was written to the settings stays.
        return end.ExitStatus();
    } catch (const std::exception& error) {
        // A fault (a broken rule the code checks, out of memory, a file system error) gets its
        // message and a failing status instead of an abort. Every money movement was written
        // atomically when it happened, so nothing is lost.
        velmora::SayOnStderr(error.what());
        return 1;
    }
}
