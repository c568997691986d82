#include "sdlhost/SdlHost.h"

#include "platform/Picture.h"
#include "platform/Stderr.h"
#include "sdlhost/SdlDisplayServer.h"
#include "sdlhost/SdlPresenter.h"
#include "sdlhost/SdlSound.h"
#include "sdlhost/SdlViewport.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include <poll.h>
#include <sys/prctl.h>

namespace velmora {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// On an X server a wait is one ppoll on SDL's connection to it, to the nanosecond: the game wakes
// once per deadline. Elsewhere the last stretch of every wait (under kPreciseWait) is slept with
// one nanosleep, input polled right after it: SDL's timed wait counts whole milliseconds and
// often wakes a millisecond or more late, too late for the 0.5 ms waits of the polling loops and
// the 10 ms animation ticks. SDL waits only for what lies beyond this stretch.
constexpr Nanoseconds kPreciseWait = 3 * kMillisecond;
// A poll this soon after the last one does not ask the window system again.
constexpr Nanoseconds kPumpReuse = kMillisecond / 10;

Nanoseconds SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepFor(Nanoseconds duration)
{
    timespec request { time_t(duration / 1'000'000'000), long(duration % 1'000'000'000) };
    timespec remaining {};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

bool HasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

void SetWindowIcon(SDL_Window* window, const std::filesystem::path& iconPath)
{
    if (iconPath.empty())
        return;
    auto icon = Picture::Load(iconPath);
    if (!icon) {
        SayOnStderr(icon.ErrorMessage() + " (the window has no icon)");
        return;
    }
    const Surface& pixels = icon->Pixels();
    // SDL copies the icon, and only reads the pixels here despite the non-const pointer.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels.Pixels().data()), pixels.Width(), pixels.Height(),
            32, pixels.Width() * int(sizeof(Pixel)), SDL_PIXELFORMAT_ARGB8888));
    if (surface)
        SDL_SetWindowIcon(window, surface.get());
}

} // namespace

struct SdlHost::Impl {
    ~Impl()
    {
        // Sound and video resources go before SDL itself.
        sound.reset();
        presenter.reset();
        window.reset();
        SDL_Quit();
    }

    std::optional<InputEvent> Translate(const SDL_Event& event);
    std::optional<InputEvent> PollTranslated(Nanoseconds now);
    // Waits until `deadline` (kNever: no limit) or input on the X server's connection.
    void WaitForConnection(Nanoseconds deadline);
    // The sound, opened now if it is not yet.
    SdlSound& Sound();

    void ToggleFullScreen();

    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SdlPresenter> presenter;
    WindowMode mode = WindowMode::FullScreen;
    std::optional<WindowSize> windowedSize; // as the player sized the window, when it has been one
    DisplayServerFacts server;
    // Opened once the first frame is on its way (at the first wait after it) or at the first
    // sound, whichever comes first: the audio device is not on the way to the first frame.
    std::unique_ptr<SdlSound> sound;
    std::filesystem::path soundDir;
    std::vector<std::string> preloadedSounds;
    bool presented = false;
    int connection = -1; // SDL's connection to the X server, when it is on one
    Nanoseconds lastPump = std::numeric_limits<Nanoseconds>::min() / 2;
};

namespace {

// A key as the game knows it: pressed, not repeating while held, without Ctrl, Alt or the
// system key (Shift does not matter). Keys the game has no name for are dropped.
std::optional<InputEvent> TranslateKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat != 0 || (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0)
        return std::nullopt;
    const SDL_Keycode sym = key.keysym.sym;
    Key name = Key::Other;
    if (sym == SDLK_SPACE)
        name = Key::Space;
    else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
        name = Key::Enter;
    else if (sym == SDLK_ESCAPE)
        name = Key::Escape;
    else if (sym == SDLK_LEFT)
        name = Key::Left;
    else if (sym == SDLK_RIGHT)
        name = Key::Right;
    else if (sym >= SDLK_a && sym <= SDLK_z)
        name = LetterKey(char('a' + (sym - SDLK_a)));
    if (name == Key::Other)
        return std::nullopt;
    return InputEvent { InputKind::KeyDown, 0, 0, name };
}

} // namespace

// Not const, whatever readability-make-member-function-const says: an expose or a device reset
// redraws the presenter the host owns, through its pointer.
// NOLINTNEXTLINE(readability-make-member-function-const)
std::optional<InputEvent> SdlHost::Impl::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return InputEvent { InputKind::Quit };
    case SDL_KEYDOWN: {
        // A borderless window has no close button, and a bare X server no window manager to
        // turn Alt+F4 into a close request: the host does it itself.
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (event.key.keysym.sym == SDLK_F4 && alt)
            return InputEvent { InputKind::Quit };
        // Full screen or a window: the host's own business, as the window is.
        const bool enter = event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER;
        if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_F11 || (enter && alt))) {
            ToggleFullScreen();
            return std::nullopt;
        }
        return TranslateKey(event.key);
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        const auto at = presenter->Viewport().ToGame(event.button.x, event.button.y);
        return InputEvent { event.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp, at.x, at.y };
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (mode == WindowMode::Windowed)
                windowedSize = WindowSize { event.window.data1, event.window.data2 };
            presenter->Redraw();
            return InputEvent { InputKind::Expose };
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            presenter->Redraw();
            return InputEvent { InputKind::Expose };
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return InputEvent { InputKind::Activate };
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return InputEvent { InputKind::Deactivate };
        default:
            return std::nullopt;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        presenter->DeviceReset();
        return InputEvent { InputKind::Expose };
    default:
        return std::nullopt;
    }
}

std::optional<InputEvent> SdlHost::Impl::PollTranslated(Nanoseconds now)
{
    // Asking the window system is the costly part of a poll. The event loop polls twice in a
    // row (pending input, then the wait), so a check right after a pump reads SDL's queue only.
    if (now - lastPump >= kPumpReuse) {
        SDL_PumpEvents();
        lastPump = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (auto input = Translate(event))
            return input;
    }
    return std::nullopt;
}

namespace {

// Starts SDL's video on the display the environment names. Without a display SDL would fall
// back to its invisible "offscreen" driver and the game would run unseen; only a driver asked
// for by name in SDL_VIDEODRIVER may be one of those.
std::optional<Error> StartVideo()
{
    // A desktop-fullscreen window needs no mode change, so alt-tab should not minimise it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that activates the window also presses what is under the pointer.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL makes its first Xlib call: frames go to the X server from a thread of their own.
    PrepareXlibForThreads();
    // The game takes keys, never typed text, so the input method SDL opens needs no compose
    // table: without this Xlib reads the locale's (half a megabyte for en_US.UTF-8) while SDL
    // starts, about 10 ms of processor time before the first frame. A table the player names
    // is still read.
    if (!HasEnvironment("XCOMPOSEFILE"))
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (!HasEnvironment("SDL_VIDEODRIVER")) {
        std::string drivers;
        if (HasEnvironment("DISPLAY"))
            drivers = "x11";
        if (HasEnvironment("WAYLAND_DISPLAY"))
            drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty())
            return Error { "no display available: neither DISPLAY nor WAYLAND_DISPLAY is set" };
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string where;
        if (HasEnvironment("DISPLAY"))
            where += std::string(" DISPLAY=") + std::getenv("DISPLAY");
        if (HasEnvironment("WAYLAND_DISPLAY"))
            where += std::string(" WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
        Error error { "no display available: " + std::string(SDL_GetError())
            + (where.empty() ? "" : " (" + where.substr(1) + ")") };
        SDL_Quit();
        return error;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        Error error { std::string("no display available: ") + SDL_GetError() };
        SDL_Quit();
        return error;
    }
    return std::nullopt;
}

SDL_Rect DisplayBounds()
{
    SDL_Rect display { 0, 0, kGameAreaWidth, kGameAreaHeight };
    SDL_GetDisplayBounds(0, &display);
    return display;
}

// The size of the game's window in a desktop window: as the player left it last time, or the
// first size for this desktop; within the display's usable area, never below kSmallestWindow.
WindowSize WindowedSizeFor(std::optional<WindowSize> remembered)
{
    SDL_Rect usable = DisplayBounds();
    SDL_GetDisplayUsableBounds(0, &usable);
    if (remembered)
        return RememberedWindowSize(*remembered, usable.w, usable.h, kSmallestWindow);
    return FirstWindowSize(kGameAreaWidth, kGameAreaHeight, usable.w, usable.h, kSmallestWindow);
}

// Covers the whole first display. Without a window manager to honour a fullscreen request (a bare
// X server) nobody would answer it and SDL would wait for an answer; a borderless window the size
// of the display covers the screen there.
void CoverTheDisplay(SDL_Window* window, const DisplayServerFacts& server)
{
    const SDL_Rect display = DisplayBounds();
    SDL_SetWindowResizable(window, SDL_FALSE);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    if (!server.x11 || server.windowManager)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A framed, resizable window of `size`, centred on the first display.
void BecomeAWindow(SDL_Window* window, WindowSize size)
{
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowMinimumSize(window, kSmallestWindow.width, kSmallestWindow.height);
    SDL_SetWindowSize(window, size.width, size.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0));
}

// The game's window, shown, and what its display server offers. It is made hidden, so that what
// the X server offers can be read before the window is shown.
// Full screen: a borderless window over the whole first display (see CoverTheDisplay).
// Windowed: a framed, resizable window centred on the first display, sized by WindowedSizeFor;
// the presenter scales the game area into whatever size it gets.
SDL_Window* OpenWindow(const std::string& title, const std::filesystem::path& iconPath, WindowMode mode,
    std::optional<WindowSize> remembered, DisplayServerFacts& server)
{
    const SDL_Rect display = DisplayBounds();
    SDL_Window* window = nullptr;
    if (mode == WindowMode::Windowed) {
        const WindowSize size = WindowedSizeFor(remembered);
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
            size.width, size.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window)
            SDL_SetWindowMinimumSize(window, kSmallestWindow.width, kSmallestWindow.height);
    } else {
        window = SDL_CreateWindow(title.c_str(), display.x, display.y, display.w, display.h,
            SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!window)
        return nullptr;
    SetWindowIcon(window, iconPath);
    server = ReadDisplayServerFacts(window);
    if (mode == WindowMode::FullScreen && (!server.x11 || server.windowManager))
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window);
    return window;
}

} // namespace

void SdlHost::Impl::WaitForConnection(Nanoseconds deadline)
{
    pollfd input { connection, POLLIN, 0 };
    timespec timeout {};
    if (deadline != kNever) {
        const Nanoseconds remaining = std::max<Nanoseconds>(deadline - SteadyNow(), 0);
        timeout = { time_t(remaining / 1'000'000'000), long(remaining % 1'000'000'000) };
    }
    if (ppoll(&input, 1, deadline == kNever ? nullptr : &timeout, nullptr) > 0)
        lastPump = std::numeric_limits<Nanoseconds>::min() / 2; // something came: ask at once
}

void SdlHost::Impl::ToggleFullScreen()
{
    if (mode == WindowMode::FullScreen) {
        BecomeAWindow(window.get(), WindowedSizeFor(windowedSize));
        mode = WindowMode::Windowed;
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.get(), &width, &height);
        windowedSize = WindowSize { width, height };
    } else {
        CoverTheDisplay(window.get(), server);
        mode = WindowMode::FullScreen;
    }
    // The size-changed event that follows redraws it at its new size.
    presenter->Redraw();
}

Result<std::unique_ptr<SdlHost>> SdlHost::Create(const std::string& title, const std::filesystem::path& soundDir,
    std::vector<std::string> sounds, const std::filesystem::path& iconPath, WindowMode mode,
    std::optional<WindowSize> windowSize)
{
    if (auto error = StartVideo())
        return *error;
    auto impl = std::make_unique<Impl>(); // from here on its end quits SDL
    impl->window.reset(OpenWindow(title, iconPath, mode, windowSize, impl->server));
    if (!impl->window)
        return Error { std::string("cannot open the game window: ") + SDL_GetError() };
    impl->mode = mode;
    impl->windowedSize = windowSize;
    if (mode == WindowMode::Windowed) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(impl->window.get(), &width, &height);
        impl->windowedSize = WindowSize { width, height };
    }
    const DisplayServerFacts& server = impl->server;
    auto presenter = ChoosePresenter(impl->window.get(), server);
    if (!presenter)
        return Error { presenter.ErrorMessage() };
    impl->presenter = std::move(presenter.Value());
    impl->connection = server.connection;

    impl->soundDir = soundDir;
    impl->preloadedSounds = std::move(sounds);
    // The default 50 us timer slack would be added to every short wait of the polling loops.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    impl->presenter->Redraw();
    // The constructor is private; this local class is how make_unique reaches it.
    struct Made : SdlHost {
        explicit Made(std::unique_ptr<Impl> made) : SdlHost(std::move(made)) { }
    };
    return std::unique_ptr<SdlHost>(std::make_unique<Made>(std::move(impl)));
}

SdlHost::SdlHost(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }

SdlHost::~SdlHost() = default;

Nanoseconds SdlHost::Now() { return SteadyNow(); }

std::int64_t SdlHost::SecondsSince1970() { return std::int64_t(std::time(nullptr)); }

SdlSound& SdlHost::Impl::Sound()
{
    if (!sound)
        sound = std::make_unique<SdlSound>(soundDir, preloadedSounds);
    return *sound;
}

std::optional<InputEvent> SdlHost::WaitEvent(Nanoseconds deadline)
{
    if (!m_impl->sound && m_impl->presented)
        m_impl->Sound();
    for (;;) {
        if (auto input = m_impl->PollTranslated(Now()))
            return input;
        if (m_impl->connection >= 0) {
            if (deadline != kNever && Now() >= deadline)
                return std::nullopt;
            m_impl->WaitForConnection(deadline);
            continue;
        }
        SDL_Event event;
        if (deadline == kNever) {
            if (SDL_WaitEvent(&event) == 1) {
                if (auto input = m_impl->Translate(event))
                    return input;
            }
            continue;
        }
        const Nanoseconds remaining = deadline - Now();
        if (remaining <= 0)
            return std::nullopt;
        if (remaining < kPreciseWait) {
            // The last stretch in one sleep: input waits at most that long, and the loop wakes
            // once instead of once a millisecond.
            SleepFor(remaining);
            continue;
        }
        const Nanoseconds coarse = remaining / kMillisecond - kPreciseWait / kMillisecond + 1;
        if (SDL_WaitEventTimeout(&event, int(std::min<Nanoseconds>(coarse, INT_MAX))) == 1) {
            if (auto input = m_impl->Translate(event))
                return input;
        }
    }
}

void SdlHost::Present(const Surface& frame) { PresentChanged(frame, { 0, 0, frame.Width(), frame.Height() }); }

void SdlHost::PresentChanged(const Surface& frame, Rect changed)
{
    m_impl->presenter->Present(frame, changed);
    m_impl->presented = true;
}

void SdlHost::SetBorderColour(Pixel colour) { m_impl->presenter->SetBorder(colour); }

WindowMode SdlHost::Mode() const { return m_impl->mode; }

void SdlHost::ToggleFullScreen() { m_impl->ToggleFullScreen(); }

std::optional<WindowSize> SdlHost::WindowedSize() const
{
    if (m_impl->mode == WindowMode::Windowed)
        return CurrentWindowSize();
    return m_impl->windowedSize;
}

WindowSize SdlHost::CurrentWindowSize() const
{
    WindowSize size;
    SDL_GetWindowSize(m_impl->window.get(), &size.width, &size.height);
    return size;
}

bool SdlHost::ShowNotice(const std::string& title, const std::string& text)
{
    if (!HasEnvironment("DISPLAY") && !HasEnvironment("WAYLAND_DISPLAY") && !HasEnvironment("SDL_VIDEODRIVER"))
        return false;
    const SDL_MessageBoxButtonData ok {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"
    };
    const SDL_MessageBoxData box { SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), text.c_str(), 1, &ok, nullptr };
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
}

std::string SdlHost::PresentPath() const { return m_impl->presenter->Path(); }

Surface SdlHost::ShownPicture() { return m_impl->presenter->ShownPicture(); }

void SdlHost::PlaySound(const std::string& fileName, MissingSound missing) { m_impl->Sound().Play(fileName, missing); }

} // namespace velmora
