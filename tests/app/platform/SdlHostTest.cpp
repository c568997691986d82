// The real host without a real screen: what it says when there is no display, and a whole
// create-present-poll-sound cycle on SDL's offscreen video and dummy audio drivers.

#include "app/platform/SdlHost.h"

#include "app/platform/SdlSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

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
