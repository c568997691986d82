// The real host without a real screen: what it says when there is no display, and a whole
// create-present-poll-sound cycle on SDL's offscreen video and dummy audio drivers.

#include "app/platform/SdlHost.h"

#include "app/platform/SdlSound.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts them back afterwards.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

fs::path Assets() { return fs::path(VELMORA_SOURCE_DIR) / "assets"; }

// A bare X server (Xvfb: no window manager, no direct rendering) for one test, on a display
// number it picks itself. Empty name: Xvfb is not installed or did not start.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos)
            return true;
    }
    return false;
}

TEST(SdlHost, WithoutADisplayCreateFailsWithOneClearLine)
{
    Environment env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    auto host = SdlHost::Create("Velmora", Assets() / "sounds", Assets() / "icon.png");
    ASSERT_FALSE(host);
    EXPECT_EQ(host.ErrorMessage().rfind("no display available: ", 0), 0u) << host.ErrorMessage();
    EXPECT_EQ(host.ErrorMessage().find('\n'), std::string::npos);
}

TEST(SdlHost, AnUnreachableDisplayIsNamed)
{
    Environment env;
    env.Set("DISPLAY", ":987");
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    auto host = SdlHost::Create("Velmora", Assets() / "sounds", Assets() / "icon.png");
    ASSERT_FALSE(host);
    EXPECT_EQ(host.ErrorMessage().rfind("no display available: ", 0), 0u) << host.ErrorMessage();
    EXPECT_NE(host.ErrorMessage().find(":987"), std::string::npos) << host.ErrorMessage();
}

TEST(SdlHost, OnABareXServerFramesGoToTheWindowsMemoryWithoutOpenGL)
{
    VirtualDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb is not available";
    Environment env;
    env.Set("DISPLAY", display.Name().c_str());
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("SDL_RENDER_DRIVER", nullptr);
    env.Set("SDL_FRAMEBUFFER_ACCELERATION", nullptr);
    env.Set("SDL_AUDIODRIVER", "dummy");
    {
        auto created = SdlHost::Create("Velmora", Assets() / "sounds", Assets() / "icon.png");
        ASSERT_TRUE(created) << created.ErrorMessage();
        SdlHost& host = **created;
        host.Present(Surface(800, 600, Rgb(10, 20, 30)));
        EXPECT_EQ(host.PresentPath(), "the window's memory, scaled by the host (no renderer)");
        // No OpenGL context was made: emulating one loads Mesa's driver and its compiler, which
        // cost hundreds of milliseconds and tens of megabytes at start-up.
        EXPECT_FALSE(Mapped("libGLX_mesa")) << "an OpenGL context was made";
        EXPECT_FALSE(Mapped("libLLVM")) << "an OpenGL context was made";
    }
}

TEST(SdlHost, RunsOnTheOffscreenDriverWhenAskedByName)
{
    Environment env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("SDL_AUDIODRIVER", "dummy");
    // Plain memory instead of an emulated GPU: nothing to show, and Mesa's leaks at exit would
    // fail the sanitizer build.
    env.Set("SDL_RENDER_DRIVER", "software");
    env.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
    auto created = SdlHost::Create("Velmora", Assets() / "sounds", Assets() / "no-icon.png");
    ASSERT_TRUE(created) << created.ErrorMessage();
    SdlHost& host = **created;
    EXPECT_EQ(host.ScreenWidth(), 800);
    EXPECT_EQ(host.ScreenHeight(), 600);

    Surface frame(800, 600, Rgb(10, 20, 30));
    host.Present(frame);
    host.SetBorderColour(Rgb(1, 2, 3));
    host.Present(Surface(800, 600, Rgb(200, 0, 0)));

    // Whatever the window system queued at start-up drains, and then a past deadline only polls.
    for (int i = 0; i < 100 && host.WaitEvent(host.Now()); ++i) { }
    EXPECT_FALSE(host.WaitEvent(host.Now() - kMillisecond));
    const Nanoseconds before = host.Now();
    EXPECT_FALSE(host.WaitEvent(before + kMillisecond / 2));
    EXPECT_GE(host.Now(), before + kMillisecond / 2) << "returned before its deadline";

    // Known, missing, unsafe and empty names: none may fail or touch a path outside the folder.
    for (const char* name : { "QL-Win.wav", "default.wav", "missing.wav", "../sounds/QL-Win.wav", "/etc/passwd", "" }) {
        host.PlaySound(name, MissingSound::PlayDefault);
        host.PlaySound(name, MissingSound::Silent);
    }
}

TEST(SdlSound, OnlyBareNamesInsideTheSoundFolderArePlayed)
{
    struct Case {
        const char* name;
        bool bare;
    };
    const Case cases[] = {
        { "QL-Win.wav", true },
        { "default.wav", true },
        { "two words.wav", true },
        { "", false },
        { "sounds/QL-Win.wav", false },
        { "../QL-Win.wav", false },
        { "..", false },
        { "a..b.wav", false },
        { "/etc/passwd", false },
        { "./QL-Win.wav", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlSound::IsBareName(c.name), c.bare) << '"' << c.name << '"';
}

TEST(SdlSound, WithoutAnAudioDeviceEveryCallIsSilent)
{
    Environment env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    ::testing::internal::CaptureStderr();
    {
        SdlSound sound(Assets() / "sounds");
        EXPECT_FALSE(sound.HasDevice());
        sound.Play("QL-Win.wav", MissingSound::PlayDefault);
        sound.Play("missing.wav", MissingSound::PlayDefault);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
} // namespace velmora
