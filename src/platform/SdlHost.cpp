#include "platform/SdlHost.h"

#include "platform/Picture.h"
#include "platform/ScreenScaler.h"
#include "platform/SdlDisplayServer.h"
#include "platform/SdlSound.h"
#include "platform/SdlViewport.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>

#include <sys/prctl.h>

namespace velmora {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The last stretch of every wait (under kPreciseWait) is slept with one nanosleep, input polled
// right after it: SDL's timed wait counts whole milliseconds and often wakes a millisecond or
// more late, too late for the 0.5 ms waits of the polling loops and the 10 ms animation ticks.
// SDL waits only for what lies beyond this stretch. While a frame waits for a free buffer the
// wait goes in steps of kPreciseStep.
constexpr Nanoseconds kPreciseWait = 3 * kMillisecond;
constexpr Nanoseconds kPreciseStep = kMillisecond;
// A poll this soon after the last one does not ask the window system again.
constexpr Nanoseconds kPumpReuse = kMillisecond / 10;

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
        std::cerr << "velmora: " << icon.ErrorMessage() << " (the window has no icon)\n";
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

// glGetString(GL_RENDERER) of the current OpenGL context (an OpenGL renderer's, once made).
const char* GlRendererName()
{
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

// Whether the renderer draws with the processor after all: SDL's software renderer, or OpenGL
// emulated by Mesa (llvmpipe and friends under Xvfb or without a graphics driver).
bool RendersOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    const char* name = GlRendererName();
    if (!name)
        return false;
    const std::string device(name);
    for (const char* emulated : { "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe" }) {
        if (device.find(emulated) != std::string::npos)
            return true;
    }
    return false;
}

// The window's own memory can be written directly when its pixels are laid out like ours.
bool MatchesOurPixels(const SDL_Surface* screen)
{
    return screen && screen->format->BytesPerPixel == 4 && screen->format->Rmask == 0x00FF0000u
        && screen->format->Gmask == 0x0000FF00u && screen->format->Bmask == 0x000000FFu && screen->pitch % 4 == 0;
}

// Copies the part `area` of `from` into `into` (both the same size) and returns the bounds of
// the pixels that differed. The reel box is marked changed whole on every tick, while only the
// reels still turning change: what is scaled and sent is cut to them.
Rect CopyDifferences(Surface& into, const Surface& from, Rect area)
{
    int left = area.x + area.w;
    int right = area.x - 1;
    int top = -1;
    int bottom = -1;
    const std::size_t rowBytes = std::size_t(area.w) * sizeof(Pixel);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Pixel* source = from.Row(y) + area.x;
        Pixel* target = into.Row(y) + area.x;
        if (std::memcmp(source, target, rowBytes) == 0)
            continue;
        // Only the columns outside the bounds found so far need a look.
        for (int i = 0; i < left - area.x; ++i) {
            if (source[i] != target[i]) {
                left = area.x + i;
                break;
            }
        }
        for (int i = area.w - 1; i > right - area.x; --i) {
            if (source[i] != target[i]) {
                right = area.x + i;
                break;
            }
        }
        std::memcpy(target, source, rowBytes);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace

struct SdlHost::Impl {
    ~Impl()
    {
        // Sound and video resources go before SDL itself.
        sound.reset();
        image.reset();
        texture.reset();
        renderer.reset();
        window.reset();
        SDL_Quit();
    }

    // Draws the whole window: the border and the last frame.
    void Redraw();
    // Shows the part `changed` of the last frame (which is already in lastFrame).
    void ShowChanged(Rect changed);
    // Scales the deferred part of the window into a free buffer of `image` and sends it; does
    // nothing while the X server still reads every buffer.
    void ShowDeferred();
    bool HasDeferred() const { return image && !deferred.IsEmpty(); }
    // Without a renderer: the window's memory, and the scaler fitted to a window of `width` x
    // `height` pixels (false: none usable).
    SDL_Surface* Screen() const;
    bool FitScaler(int width, int height);
    Rect ScalerDestination(int width, int height) const;
    std::optional<InputEvent> Translate(const SDL_Event& event);
    std::optional<InputEvent> PollTranslated(Nanoseconds now);
    SdlViewport Viewport() const;

    std::unique_ptr<SDL_Window, WindowDeleter> window;
    // With a renderer (a graphics card) frames go through a texture; without one the host scales
    // them into the window's memory itself and hands the window system only what changed.
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    ScreenScaler scaler;
    // Without a renderer on an X server: the host's own buffers shared with the server, and the
    // part of the window still to be sent (the server was busy with both buffers), the whole
    // window with its border when `deferredWhole`.
    std::unique_ptr<X11WindowImage> image;
    Rect deferred;
    bool deferredWhole = false;
    std::unique_ptr<SdlSound> sound;
    int textureWidth = 0;
    int textureHeight = 0;
    Surface lastFrame;
    Pixel border = Rgb(64, 64, 64);
    Nanoseconds lastPump = std::numeric_limits<Nanoseconds>::min() / 2;
};

SdlViewport SdlHost::Impl::Viewport() const
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer.get(), &outputWidth, &outputHeight) != 0)
        SDL_GetWindowSizeInPixels(window.get(), &outputWidth, &outputHeight);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window.get(), &windowWidth, &windowHeight);
    const int gameWidth = lastFrame.Empty() ? kGameAreaWidth : lastFrame.Width();
    const int gameHeight = lastFrame.Empty() ? kGameAreaHeight : lastFrame.Height();
    return { gameWidth, gameHeight, outputWidth, outputHeight, windowWidth, windowHeight };
}

void SdlHost::Impl::Redraw()
{
    if (image) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window.get(), &width, &height);
        if (image->Resize(width, height)) {
            deferred = { 0, 0, width, height };
            deferredWhole = true;
            ShowDeferred();
            return;
        }
        std::cerr << "velmora: cannot make the screen buffers for " << width << " x " << height
                  << " pixels; frames go through SDL's window surface\n";
        image.reset();
        deferred = {};
    }
    if (!renderer) {
        SDL_Surface* screen = Screen();
        if (!screen)
            return;
        SDL_FillRect(screen, nullptr,
            SDL_MapRGB(screen->format, Uint8(RedOf(border)), Uint8(GreenOf(border)), Uint8(BlueOf(border))));
        if (!lastFrame.Empty() && FitScaler(screen->w, screen->h)) {
            if (SDL_MUSTLOCK(screen))
                SDL_LockSurface(screen);
            scaler.Scale(lastFrame, scaler.Destination(), static_cast<Pixel*>(screen->pixels), screen->pitch / 4);
            if (SDL_MUSTLOCK(screen))
                SDL_UnlockSurface(screen);
        }
        SDL_UpdateWindowSurface(window.get());
        return;
    }
    SDL_Renderer* r = renderer.get();
    SDL_SetRenderDrawColor(r, Uint8(RedOf(border)), Uint8(GreenOf(border)), Uint8(BlueOf(border)), 255);
    SDL_RenderClear(r);
    if (texture && !lastFrame.Empty()) {
        const SdlViewport viewport = Viewport();
        SDL_SetTextureScaleMode(texture.get(), viewport.WholeScale() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const Rect to = viewport.Destination();
        const SDL_Rect destination { to.x, to.y, to.w, to.h };
        SDL_RenderCopy(r, texture.get(), nullptr, &destination);
    }
    SDL_RenderPresent(r);
}

void SdlHost::Impl::ShowDeferred()
{
    if (!HasDeferred())
        return;
    int pitch = 0;
    Pixel* pixels = image->Acquire(pitch);
    if (!pixels)
        return;
    if (deferredWhole) {
        for (int y = 0; y < image->Height(); ++y)
            std::fill_n(pixels + std::ptrdiff_t(y) * pitch, image->Width(), border);
        if (!lastFrame.Empty() && FitScaler(image->Width(), image->Height()))
            scaler.Scale(lastFrame, scaler.Destination(), pixels, pitch);
    } else {
        scaler.Scale(lastFrame, deferred, pixels, pitch);
    }
    image->Show(deferred);
    deferred = {};
    deferredWhole = false;
}

void SdlHost::Impl::ShowChanged(Rect changed)
{
    if (image) {
        if (scaler.SourceWidth() != lastFrame.Width() || scaler.SourceHeight() != lastFrame.Height()
            || scaler.Destination() != ScalerDestination(image->Width(), image->Height())) {
            Redraw(); // a new window size or frame size: the border moves too
            return;
        }
        // Added to what is still waiting, and sent now unless the server is busy with both
        // buffers: then the next poll for input sends it.
        deferred = Union(deferred, scaler.Affected(changed));
        ShowDeferred();
        return;
    }
    if (renderer) {
        // The back buffer of a graphics card holds nothing after a present: the whole window is
        // drawn again, which the card does in no time; only the upload is cut to what changed.
        Redraw();
        return;
    }
    SDL_Surface* screen = Screen();
    if (!screen)
        return;
    if (scaler.SourceWidth() != lastFrame.Width() || scaler.SourceHeight() != lastFrame.Height()
        || scaler.Destination() != ScalerDestination(screen->w, screen->h)) {
        Redraw(); // a new window size or frame size: the border moves too
        return;
    }
    const Rect area = scaler.Affected(changed);
    if (area.IsEmpty())
        return;
    if (SDL_MUSTLOCK(screen))
        SDL_LockSurface(screen);
    scaler.Scale(lastFrame, area, static_cast<Pixel*>(screen->pixels), screen->pitch / 4);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    const SDL_Rect rect { area.x, area.y, area.w, area.h };
    SDL_UpdateWindowSurfaceRects(window.get(), &rect, 1);
}

SDL_Surface* SdlHost::Impl::Screen() const
{
    // SDL makes the surface again after a size change, so it is asked for every time.
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    return MatchesOurPixels(screen) ? screen : nullptr;
}

Rect SdlHost::Impl::ScalerDestination(int width, int height) const
{
    return Intersect(Viewport().Destination(), { 0, 0, width, height });
}

bool SdlHost::Impl::FitScaler(int width, int height)
{
    const SdlViewport viewport = Viewport();
    const Rect to = ScalerDestination(width, height);
    if (scaler.SourceWidth() != lastFrame.Width() || scaler.SourceHeight() != lastFrame.Height()
        || scaler.Destination() != to)
        scaler = ScreenScaler(lastFrame.Width(), lastFrame.Height(), to, viewport.WholeScale());
    return !scaler.Destination().IsEmpty();
}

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
    else if (sym >= SDLK_a && sym <= SDLK_z)
        name = LetterKey(char('a' + (sym - SDLK_a)));
    if (name == Key::Other)
        return std::nullopt;
    return InputEvent { InputKind::KeyDown, 0, 0, name };
}

} // namespace

std::optional<InputEvent> SdlHost::Impl::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return InputEvent { InputKind::Quit };
    case SDL_KEYDOWN:
        // A borderless window has no close button, and a bare X server no window manager to
        // turn Alt+F4 into a close request: the host does it itself.
        if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT) != 0)
            return InputEvent { InputKind::Quit };
        return TranslateKey(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        const auto at = Viewport().ToGame(event.button.x, event.button.y);
        return InputEvent { event.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp, at.x, at.y };
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Redraw();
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
        // The texture may have lost its contents: upload the last frame again.
        if (renderer && texture && !lastFrame.Empty())
            SDL_UpdateTexture(
                texture.get(), nullptr, lastFrame.Pixels().data(), lastFrame.Width() * int(sizeof(Pixel)));
        Redraw();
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

Result<std::unique_ptr<SdlHost>> SdlHost::Create(
    const std::string& title, const std::filesystem::path& soundDir, const std::filesystem::path& iconPath)
{
    // A desktop-fullscreen window needs no mode change, so alt-tab should not minimise it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that activates the window also presses what is under the pointer.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Without a display SDL would fall back to its invisible "offscreen" driver and the game
    // would run unseen; only a driver asked for by name in SDL_VIDEODRIVER may be one of those.
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    if (!askedDriver || !*askedDriver) {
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
    auto impl = std::make_unique<Impl>();
    if (SDL_GetNumVideoDisplays() < 1)
        return Error { std::string("no display available: ") + SDL_GetError() };

    // The windowed size is the whole display as well: without a window manager to honour the
    // fullscreen request (a bare X server) the window still covers the screen. It is made hidden,
    // so that what the X server offers can be read before the window is shown.
    SDL_Rect display { 0, 0, kGameAreaWidth, kGameAreaHeight };
    SDL_GetDisplayBounds(0, &display);
    impl->window.reset(SDL_CreateWindow(title.c_str(), display.x, display.y, display.w, display.h,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!impl->window)
        return Error { std::string("cannot open the game window: ") + SDL_GetError() };
    SetWindowIcon(impl->window.get(), iconPath);
    const DisplayServerFacts server = ReadDisplayServerFacts(impl->window.get());
    // On an X server without a window manager nobody answers the fullscreen request and SDL would
    // wait for an answer; the borderless window already covers the screen there.
    if (!server.x11 || server.windowManager)
        SDL_SetWindowFullscreen(impl->window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(impl->window.get());

    // A graphics card scales and shows frames for next to nothing. Without one (OpenGL emulated
    // on the processor, as under Xvfb) a renderer would scale and send the whole window for
    // every frame; scaling only what changed into the window's own memory costs a fraction of
    // that. An X server that offers no direct rendering has no card for OpenGL to reach, and no
    // OpenGL context is made there at all; elsewhere the renderer's device tells. SDL_RENDER_DRIVER
    // chooses: "software" for the window's memory, another name for that renderer whatever it
    // runs on. No vsync: the game paces itself with its own 10 ms ticks.
    const char* askedRenderer = std::getenv("SDL_RENDER_DRIVER");
    const bool rendererAsked = askedRenderer && *askedRenderer;
    bool emulated = !rendererAsked && server.x11 && !server.directRendering;
    if (!emulated && (!rendererAsked || std::strcmp(askedRenderer, "software") != 0)) {
        impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (impl->renderer && !rendererAsked && RendersOnTheProcessor(impl->renderer.get())) {
            impl->renderer.reset();
            emulated = true;
        }
    }
    if (!impl->renderer && server.x11) {
        // On an X server the host hands the server its frames itself, from memory the two
        // share, and never waits for the server to draw them (SDL's window surface waits for
        // every update to be drawn before it returns).
        std::string why;
        impl->image = X11WindowImage::Open(impl->window.get(), why);
        if (!impl->image)
            std::cerr << "velmora: frames go through SDL's window surface: " << why << "\n";
    }
    if (!impl->renderer && !impl->image) {
        // The window's memory must be plain memory shared with the window system, not a texture
        // SDL would draw with OpenGL again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!impl->Screen()) {
            // No window memory laid out like our pixels (or none at all): a renderer after all.
            if (emulated)
                impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED));
            if (!impl->renderer)
                impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!impl->renderer)
                return Error { std::string("cannot draw in the game window: ") + SDL_GetError() };
        }
    }

    impl->sound = std::make_unique<SdlSound>(soundDir);
    // The default 50 us timer slack would be added to every short wait of the polling loops.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    impl->Redraw();
    // The constructor is private; this local class is how make_unique reaches it.
    struct Made : SdlHost {
        explicit Made(std::unique_ptr<Impl> made) : SdlHost(std::move(made)) { }
    };
    return std::unique_ptr<SdlHost>(std::make_unique<Made>(std::move(impl)));
}

SdlHost::SdlHost(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }

SdlHost::~SdlHost() = default;

Nanoseconds SdlHost::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<InputEvent> SdlHost::WaitEvent(Nanoseconds deadline)
{
    for (;;) {
        m_impl->ShowDeferred();
        if (auto input = m_impl->PollTranslated(Now()))
            return input;
        SDL_Event event;
        // A frame waiting for a free buffer is looked after every millisecond.
        const bool deferred = m_impl->HasDeferred();
        if (deadline == kNever && deferred) {
            SleepFor(kPreciseStep);
            continue;
        }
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
        if (deferred) {
            SleepFor(std::min(remaining, kPreciseStep));
            continue;
        }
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
    if (frame.Empty())
        return;
    Impl& impl = *m_impl;
    const bool sameSize = impl.lastFrame.Width() == frame.Width() && impl.lastFrame.Height() == frame.Height();
    changed = sameSize ? Intersect(changed, { 0, 0, frame.Width(), frame.Height() })
                       : Rect { 0, 0, frame.Width(), frame.Height() };
    if (changed.IsEmpty())
        return;
    if (sameSize) {
        changed = CopyDifferences(impl.lastFrame, frame, changed);
        if (changed.IsEmpty())
            return;
    } else {
        impl.lastFrame = frame;
        impl.lastFrame.ResetClip();
    }

    if (impl.renderer) {
        if (!impl.texture || impl.textureWidth != frame.Width() || impl.textureHeight != frame.Height()) {
            impl.texture.reset(SDL_CreateTexture(impl.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                SDL_TEXTUREACCESS_STREAMING, frame.Width(), frame.Height()));
            if (!impl.texture) {
                std::cerr << "velmora: cannot make the screen texture: " << SDL_GetError() << "\n";
                return;
            }
            // The frame is the whole picture: its alpha channel must not let the border through.
            SDL_SetTextureBlendMode(impl.texture.get(), SDL_BLENDMODE_NONE);
            impl.textureWidth = frame.Width();
            impl.textureHeight = frame.Height();
            changed = { 0, 0, frame.Width(), frame.Height() };
        }
        const SDL_Rect rect { changed.x, changed.y, changed.w, changed.h };
        SDL_UpdateTexture(impl.texture.get(), &rect, impl.lastFrame.Row(changed.y) + changed.x,
            impl.lastFrame.Width() * int(sizeof(Pixel)));
    }
    impl.ShowChanged(changed);
}

void SdlHost::SetBorderColour(Pixel colour)
{
    if (colour == m_impl->border)
        return;
    m_impl->border = colour;
    m_impl->Redraw();
}

std::string SdlHost::PresentPath() const
{
    if (m_impl->image) {
        return m_impl->image->Shared() ? "the X server's shared memory (MIT-SHM), scaled by the host"
                                       : "X requests (no MIT-SHM), scaled by the host";
    }
    if (!m_impl->renderer)
        return "the window's memory, scaled by the host (no renderer)";
    SDL_RendererInfo info {};
    SDL_GetRendererInfo(m_impl->renderer.get(), &info);
    std::string path = std::string("the ") + (info.name ? info.name : "unnamed") + " renderer";
    if (info.name && std::strncmp(info.name, "opengl", 6) == 0) {
        if (const char* device = GlRendererName())
            path += std::string(" on ") + device;
    }
    return path;
}

Surface SdlHost::ShownPicture()
{
    Impl& impl = *m_impl;
    if (!impl.image)
        return {};
    while (impl.HasDeferred()) {
        impl.ShowDeferred();
        if (impl.HasDeferred())
            SleepFor(kPreciseStep);
    }
    return impl.image->ReadBack();
}

void SdlHost::PlaySound(const std::string& fileName, MissingSound missing) { m_impl->sound->Play(fileName, missing); }

} // namespace velmora
