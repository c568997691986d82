// The real host without a real screen: what it says when there is no display, a whole
// create-present-poll-sound cycle on SDL's offscreen video and dummy audio drivers, and on a bare
// X server the picture the server shows, read back and checked against a straight scale of the
// frame. The sound output on the dummy audio driver, seen through what plays on its one voice
// and whether its device is open.

#include "sdlhost/SdlHost.h"

#include "platform/ScreenScaler.h"
#include "sdlhost/SdlSound.h"
#include "sdlhost/SdlViewport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
// number it picks itself; without `sharedMemory` it offers no MIT-SHM, as a remote server would
// not. Empty name: Xvfb is not installed or did not start.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& size = "1024x768", bool sharedMemory = true)
    {
        const std::string screen = size + "x24";
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                sharedMemory ? static_cast<char*>(nullptr) : "-extension", "MIT-SHM", static_cast<char*>(nullptr));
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

// The environment of a game started on a bare X server (`display`): the X driver, neither
// renderer nor window surface asked for, and sound to SDL's dummy driver.
void UseBareXServer(Environment& env, const VirtualDisplay& display)
{
    env.Set("DISPLAY", display.Name().c_str());
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("SDL_RENDER_DRIVER", nullptr);
    env.Set("SDL_FRAMEBUFFER_ACCELERATION", nullptr);
    env.Set("SDL_AUDIODRIVER", "dummy");
}

// The game's host with the game's icon and sounds.
Result<std::unique_ptr<SdlHost>> CreateHost(
    WindowMode mode = WindowMode::FullScreen, std::optional<WindowSize> windowSize = std::nullopt)
{
    return SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "icon.png", mode, windowSize);
}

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
    auto host = SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "icon.png");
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
    auto host = SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "icon.png");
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
    UseBareXServer(env, display);
    {
        auto created = SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "icon.png");
        ASSERT_TRUE(created) << created.ErrorMessage();
        SdlHost& host = **created;
        host.Present(Surface(800, 600, Rgb(10, 20, 30)));
        EXPECT_EQ(host.PresentPath(), "the X server's shared memory (MIT-SHM), scaled by the host");
        // No OpenGL context was made: emulating one loads Mesa's driver and its compiler, which
        // cost hundreds of milliseconds and tens of megabytes at start-up.
        EXPECT_FALSE(Mapped("libGLX_mesa")) << "an OpenGL context was made";
        EXPECT_FALSE(Mapped("libLLVM")) << "an OpenGL context was made";
    }
}

// The whole screen as it should look: the border colour, and the frame scaled in one go.
Surface StraightScale(const Surface& frame, int width, int height, Pixel border)
{
    const SdlViewport viewport(frame.Width(), frame.Height(), width, height, width, height);
    Surface screen(width, height, border);
    ScreenScaler scaler(frame.Width(), frame.Height(), viewport.Destination(), viewport.WholeScale());
    scaler.Scale(frame, viewport.Destination(), screen.Row(0), width);
    return screen;
}

// The screen has no alpha channel: only red, green and blue are compared.
std::string FirstDifference(const Surface& shown, const Surface& expected)
{
    if (shown.Width() != expected.Width() || shown.Height() != expected.Height())
        return "the picture is " + std::to_string(shown.Width()) + " x " + std::to_string(shown.Height());
    for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) {
            if ((shown.At(x, y) & 0xFFFFFFu) != (expected.At(x, y) & 0xFFFFFFu))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// Presents come faster than the server draws (no waits between them), so some find both
// buffers busy and are sent later; the server must still end up showing the last frame, scaled.
TEST(SdlHost, OnAnXServerTheShownPictureIsTheFrameScaled)
{
    struct Case {
        const char* screen;
        int width, height;
        bool sharedMemory;
    };
    // 1.28 filling the screen; twice, by pixel repetition, with a border below; 1.8 with a
    // border left and right, with and without MIT-SHM (the pixels then travel in the requests).
    const Case cases[] = { { "1024x768", 1024, 768, true }, { "1600x1280", 1600, 1280, true },
        { "1920x1080", 1920, 1080, true }, { "1920x1080", 1920, 1080, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.sharedMemory ? "" : " without MIT-SHM"));
        VirtualDisplay display(c.screen, c.sharedMemory);
        if (display.Name().empty())
            GTEST_SKIP() << "Xvfb is not available";
        Environment env;
        UseBareXServer(env, display);
        auto created = SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "icon.png");
        ASSERT_TRUE(created) << created.ErrorMessage();
        SdlHost& host = **created;
        ASSERT_EQ(host.PresentPath(),
            c.sharedMemory ? "the X server's shared memory (MIT-SHM), scaled by the host"
                           : "X requests (no MIT-SHM), scaled by the host");

        std::mt19937 random(11);
        auto colour = [&] { return Pixel(random()) | 0xFF000000u; };
        Surface frame(800, 600, Rgb(0, 64, 0));
        for (int y = 0; y < 600; y += 7)
            frame.FillRect({ 0, y, 800, 3 }, colour());
        host.Present(frame);
        Pixel border = Rgb(64, 64, 64);
        host.SetBorderColour(border);
        for (int round = 0; round < 3; ++round) {
            for (int change = 0; change < 40; ++change) {
                const Rect changed { int(random() % 820) - 10, int(random() % 620) - 10, int(random() % 200) + 1,
                    int(random() % 150) + 1 };
                frame.FillRect(changed, colour());
                frame.Set(changed.x, changed.y, Pixel(random())); // and one pixel of any alpha
                host.PresentChanged(frame, changed);
            }
            if (round == 1) {
                border = Rgb(1, 2, 3);
                host.SetBorderColour(border);
            }
            // A frame of the same picture shown whole changes nothing.
            if (round == 2)
                host.Present(frame);
            ASSERT_EQ(FirstDifference(host.ShownPicture(), StraightScale(frame, c.width, c.height, border)), "")
                << "round " << round;
        }
    }
}

// A key pressed as SDL would report it.
void PushKey(SDL_Keycode sym, Uint16 modifiers, Uint8 repeat = 0)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Answers the window system for a while; whether the game heard a key meanwhile.
bool HeardAKey(SdlHost& host)
{
    bool heard = false;
    for (int i = 0; i < 20; ++i) {
        const std::optional<InputEvent> input = host.WaitEvent(host.Now() + kMillisecond);
        heard = heard || (input && input->kind == InputKind::KeyDown);
    }
    return heard;
}

// F11 and Alt+Enter switch between the whole screen and a window, the host's own business: the
// game hears neither. The window gets the size it was given before, or a first size; never less
// than half the game area each way.
TEST(SdlHost, F11AndAltEnterSwitchBetweenTheWholeScreenAndAWindowOfItsKeptSize)
{
    VirtualDisplay display("1024x768");
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb is not available";
    Environment env;
    UseBareXServer(env, display);
    {
        auto created = CreateHost();
        ASSERT_TRUE(created) << created.ErrorMessage();
        SdlHost& host = **created;
        host.Present(Surface(800, 600, Rgb(10, 20, 30)));
        HeardAKey(host);
        EXPECT_EQ(host.Mode(), WindowMode::FullScreen);
        EXPECT_EQ(host.CurrentWindowSize(), (WindowSize { 1024, 768 }));
        EXPECT_FALSE(host.WindowedSize()) << "never a window in this run";

        PushKey(SDLK_F11, KMOD_NONE);
        EXPECT_FALSE(HeardAKey(host));
        EXPECT_EQ(host.Mode(), WindowMode::Windowed);
        EXPECT_EQ(host.CurrentWindowSize(), (WindowSize { 800, 600 })) << "the first size on this desktop";
        EXPECT_EQ(host.WindowedSize(), (WindowSize { 800, 600 }));

        PushKey(SDLK_RETURN, KMOD_LALT);
        EXPECT_FALSE(HeardAKey(host));
        EXPECT_EQ(host.Mode(), WindowMode::FullScreen);
        EXPECT_EQ(host.CurrentWindowSize(), (WindowSize { 1024, 768 }));
        EXPECT_EQ(host.WindowedSize(), (WindowSize { 800, 600 })) << "the window's size is kept for next time";

        // A key held down does not switch again and again; Enter without Alt is the game's.
        PushKey(SDLK_F11, KMOD_NONE, 1);
        HeardAKey(host);
        EXPECT_EQ(host.Mode(), WindowMode::FullScreen);
        PushKey(SDLK_RETURN, KMOD_NONE);
        EXPECT_TRUE(HeardAKey(host));
        EXPECT_EQ(host.Mode(), WindowMode::FullScreen);
        host.Present(Surface(800, 600, Rgb(10, 20, 30)));
    }
    struct Case {
        WindowSize kept;
        WindowSize opened;
    };
    // As kept; too small for the game: half the game area; larger than the desktop: the desktop.
    for (const Case c : { Case { { 900, 500 }, { 900, 500 } }, Case { { 300, 200 }, { 400, 300 } },
             Case { { 1, 1 }, { 400, 300 } }, Case { { 3000, 2000 }, { 1024, 768 } } }) {
        SCOPED_TRACE(std::to_string(c.kept.width) + " x " + std::to_string(c.kept.height));
        // A server of its own: one whose last client left resets and refuses new ones meanwhile.
        VirtualDisplay server("1024x768");
        ASSERT_FALSE(server.Name().empty());
        Environment serverEnv;
        UseBareXServer(serverEnv, server);
        auto created = CreateHost(WindowMode::Windowed, c.kept);
        ASSERT_TRUE(created) << created.ErrorMessage();
        EXPECT_EQ((*created)->CurrentWindowSize(), c.opened);
        EXPECT_EQ((*created)->WindowedSize(), c.opened);
    }
}

// The host on SDL's offscreen video and dummy audio drivers, asked for by name.
class OffscreenSdlHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment.Set("SDL_VIDEODRIVER", "offscreen");
        m_environment.Set("SDL_AUDIODRIVER", "dummy");
        // Plain memory instead of an emulated GPU: nothing to show, and Mesa's leaks at exit
        // would fail the sanitizer build.
        m_environment.Set("SDL_RENDER_DRIVER", "software");
        m_environment.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        auto created = SdlHost::Create("Velmora", Assets() / "sounds", {}, Assets() / "no-icon.png");
        ASSERT_TRUE(created) << created.ErrorMessage();
        m_host = std::move(*created);
    }

    Environment m_environment;
    std::unique_ptr<SdlHost> m_host; // gone before the environment is put back
};

TEST_F(OffscreenSdlHost, RunsWhenAskedByName)
{
    SdlHost& host = *m_host;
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

TEST_F(OffscreenSdlHost, KeysReachTheGameByTheirNamesAndOnlyTheKeysItAnswersTo)
{
    SdlHost& host = *m_host;
    host.Present(Surface(800, 600, Rgb(10, 20, 30)));
    for (int i = 0; i < 100 && host.WaitEvent(host.Now()); ++i) { }

    struct Case {
        const char* name;
        SDL_Keycode sym;
        Uint16 modifiers;
        Uint8 repeat;
        std::optional<Key> heard; // nothing when the game is not to hear it
    };
    const Case cases[] = {
        { "space", SDLK_SPACE, KMOD_NONE, 0, Key::Space },
        { "enter", SDLK_RETURN, KMOD_NONE, 0, Key::Enter },
        { "enter on the number pad", SDLK_KP_ENTER, KMOD_NONE, 0, Key::Enter },
        { "escape", SDLK_ESCAPE, KMOD_NONE, 0, Key::Escape },
        { "left arrow", SDLK_LEFT, KMOD_NONE, 0, Key::Left },
        { "right arrow", SDLK_RIGHT, KMOD_NONE, 0, Key::Right },
        { "a letter", SDLK_m, KMOD_NONE, 0, Key::M },
        { "a letter with Shift", SDLK_g, KMOD_LSHIFT, 0, Key::G },
        { "a letter with Ctrl", SDLK_a, KMOD_LCTRL, 0, std::nullopt },
        { "a letter with Alt", SDLK_v, KMOD_LALT, 0, std::nullopt },
        { "a key held down, repeating", SDLK_SPACE, KMOD_NONE, 1, std::nullopt },
        { "a key the game has no use for", SDLK_F1, KMOD_NONE, 0, std::nullopt },
        { "an arrow it has no use for", SDLK_UP, KMOD_NONE, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = c.repeat;
        event.key.keysym.sym = c.sym;
        event.key.keysym.mod = c.modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::optional<Key> heard;
        for (int i = 0; i < 10; ++i) {
            const std::optional<InputEvent> input = host.WaitEvent(host.Now());
            if (input && input->kind == InputKind::KeyDown)
                heard = input->key;
        }
        EXPECT_EQ(heard, c.heard);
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

// Sound files of the test's own in a scratch folder, on SDL's dummy audio driver, which plays
// in real time to nowhere: each file lasts several seconds, so what a test starts is still on
// the channel when it looks.
class SdlSoundOnDummyDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env.Set("SDL_AUDIODRIVER", "dummy");
        std::string pattern = (fs::temp_directory_path() / "velmora-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // A 16-bit mono PCM WAVE file of a quiet tone, by default long enough to outlast any test.
    void WriteSound(const std::string& name, double seconds = 8) const
    {
        constexpr std::uint32_t kRate = 22050;
        const auto sampleCount = std::uint32_t(kRate * seconds);
        std::vector<std::int16_t> samples(sampleCount);
        for (std::uint32_t i = 0; i < sampleCount; ++i)
            samples[i] = std::int16_t((i / 25) % 2 ? 2000 : -2000);
        const std::uint32_t dataBytes = sampleCount * 2;
        std::ofstream out(m_dir / name, std::ios::binary | std::ios::trunc);
        const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1); // integer PCM
        u16(1); // mono
        u32(kRate);
        u32(kRate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
    }

    // The RIFF WAVE header and nothing after it: no format, no samples.
    void WriteDamaged(const std::string& name) const
    {
        std::ofstream(m_dir / name, std::ios::binary | std::ios::trunc).write("RIFF\x04\0\0\0WAVE", 12);
    }

    const fs::path& Dir() const { return m_dir; }

private:
    Environment m_env;
    fs::path m_dir;
};

TEST_F(SdlSoundOnDummyDevice, OneSoundAtATimeAndTheDefaultForAFileThatCannotBePlayed)
{
    WriteSound("one.wav");
    WriteSound("two.wav");
    WriteSound("default.wav");
    WriteDamaged("damaged.wav");
    SdlSound sound(Dir());
    ASSERT_TRUE(sound.HasDevice()) << "the dummy audio driver did not open";
    EXPECT_EQ(sound.Playing(), "");

    // Played in this order; each row says what is on the channel afterwards.
    struct Step {
        const char* name;
        MissingSound missing;
        const char* onChannel;
    };
    const Step steps[] = {
        { "one.wav", MissingSound::PlayDefault, "one.wav" },
        { "two.wav", MissingSound::Silent, "two.wav" },      // cuts "one.wav" off
        { "one.wav", MissingSound::PlayDefault, "one.wav" }, // the same sound again, from a kept copy
        { "missing.wav", MissingSound::PlayDefault, "default.wav" },
        { "two.wav", MissingSound::PlayDefault, "two.wav" },
        { "missing.wav", MissingSound::Silent, "" }, // silence, but the sound before still stops
        { "damaged.wav", MissingSound::PlayDefault, "default.wav" },
        { "damaged.wav", MissingSound::Silent, "" },
        { "one.wav", MissingSound::PlayDefault, "one.wav" },
        { "../sounds/one.wav", MissingSound::PlayDefault, "default.wav" }, // not a bare name
        { "one.wav", MissingSound::PlayDefault, "one.wav" },
        { "", MissingSound::Silent, "" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + (step.missing == MissingSound::Silent ? ", silent" : ", default"));
        sound.Play(step.name, step.missing);
        EXPECT_EQ(sound.Playing(), step.onChannel);
        EXPECT_EQ(sound.SoundsPlaying(), *step.onChannel ? 1 : 0) << "sounds playing";
    }
}

TEST_F(SdlSoundOnDummyDevice, TheSoundsTheCallerNamesAreReadWhenTheSoundOpens)
{
    WriteSound("named.wav");
    WriteSound("unnamed.wav");
    SdlSound sound(Dir(), { "named.wav" });
    ASSERT_TRUE(sound.HasDevice()) << "the dummy audio driver did not open";
    // Both files go before either is played: only the one read at the opening still plays.
    fs::remove(Dir() / "named.wav");
    fs::remove(Dir() / "unnamed.wav");
    sound.Play("named.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "named.wav");
    sound.Play("unnamed.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "");
}

TEST_F(SdlSoundOnDummyDevice, AFileThatFailedIsLookedForAgainAtItsNextPlay)
{
    WriteDamaged("repaired.wav");
    SdlSound sound(Dir());
    ASSERT_TRUE(sound.HasDevice()) << "the dummy audio driver did not open";

    // Neither the sound nor the default is there yet.
    sound.Play("late.wav", MissingSound::PlayDefault);
    EXPECT_EQ(sound.Playing(), "");
    sound.Play("repaired.wav", MissingSound::PlayDefault);
    EXPECT_EQ(sound.Playing(), "");

    WriteSound("default.wav");
    sound.Play("late.wav", MissingSound::PlayDefault);
    EXPECT_EQ(sound.Playing(), "default.wav") << "the default sound put back is found";

    WriteSound("late.wav");
    sound.Play("late.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "late.wav") << "the missing file put back is found";

    WriteSound("repaired.wav");
    sound.Play("repaired.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "repaired.wav") << "the damaged file mended is found";

    // A file decoded once is kept: taking it away later does not silence it.
    fs::remove(Dir() / "late.wav");
    sound.Play("late.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "late.wav");
}

// Waits up to `limit` for `done`, looking every few milliseconds; whether it came.
template<typename Done> bool WaitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(SdlSoundOnDummyDevice, ASoundEndsOnItsOwnAndTheDeviceClosesWhileSilent)
{
    WriteSound("short.wav", 0.1);
    WriteSound("long.wav");
    constexpr auto kKeepOpen = std::chrono::milliseconds(300);
    SdlSound sound(Dir(), {}, kKeepOpen);
    ASSERT_TRUE(sound.HasDevice()) << "the dummy audio driver did not open";

    // Nothing played since the start: the device closes after the silence, and stays usable.
    EXPECT_TRUE(WaitFor([&] { return !sound.DeviceOpen(); })) << "the device stays open while silent";
    EXPECT_TRUE(sound.HasDevice());

    // A sound opens it again and plays to its end: the audio thread takes its samples.
    const auto started = std::chrono::steady_clock::now();
    sound.Play("short.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "short.wav");
    EXPECT_TRUE(WaitFor([&] { return sound.DeviceOpen(); })) << "the device did not open again for a sound";
    ASSERT_TRUE(WaitFor([&] { return sound.Playing().empty(); })) << "a 0.1 s sound never ended";
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90))
        << "the sound ended before its samples could have been played";
    EXPECT_EQ(sound.SoundsPlaying(), 0);

    // While a sound plays the device stays open, however long that takes.
    sound.Play("long.wav", MissingSound::Silent);
    std::this_thread::sleep_for(kKeepOpen * 2);
    EXPECT_TRUE(sound.DeviceOpen()) << "the device closed under a playing sound";
    EXPECT_EQ(sound.Playing(), "long.wav");

    // A play of nothing stops the sound, and the silence closes the device once more.
    sound.Play("missing.wav", MissingSound::Silent);
    EXPECT_EQ(sound.Playing(), "");
    EXPECT_TRUE(WaitFor([&] { return !sound.DeviceOpen(); })) << "the device stays open after the sound stopped";
    sound.Play("long.wav", MissingSound::Silent);
    EXPECT_TRUE(WaitFor([&] { return sound.DeviceOpen(); }));
    EXPECT_EQ(sound.Playing(), "long.wav");
}

} // namespace
} // namespace velmora
