// Frames scaled by the host into the window's memory, only their changed parts. On an X server
// the memory is the host's own, shared with the server (X11WindowImage), and a frame is handed
// over without waiting for the server to draw it; elsewhere it is SDL's window surface.

#include "platform/ScreenScaler.h"
#include "platform/SdlFrameChanges.h"
#include "platform/SdlPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace velmora {

namespace {

// The window's own memory can be written directly when its pixels are laid out like ours.
bool MatchesOurPixels(const SDL_Surface* screen)
{
    return screen && screen->format->BytesPerPixel == 4 && screen->format->Rmask == 0x00FF0000u
        && screen->format->Gmask == 0x0000FF00u && screen->format->Bmask == 0x000000FFu && screen->pitch % 4 == 0;
}

class MemoryPresenter : public SdlPresenter {
public:
    MemoryPresenter(SDL_Window* window, std::unique_ptr<X11WindowImage> image)
        : SdlPresenter(window)
        , m_image(std::move(image))
    {
    }

    void Present(const Surface& frame, Rect changed) override;
    void Redraw() override;
    bool HasPending() const override { return m_image && !m_deferred.empty(); }
    void SendPending() override;
    std::string Path() const override;
    Surface ShownPicture() override;

    // SDL's window surface when its pixels are laid out like ours, else nothing.
    SDL_Surface* Screen() const;

private:
    // Whether the scaler fits the last frame into a window of `width` x `height` pixels as it
    // is now (false: the window or the frame changed size, and the border moves too).
    bool ScalerFits(int width, int height) const;
    // Fits the scaler to such a window; false when nothing of the frame would show.
    bool FitScaler(int width, int height);
    Rect ScalerDestination(int width, int height) const;
    // Draws the whole window into SDL's window surface.
    void RedrawSurface();
    // Adds the window pixels `area` to what waits to be sent; parts that overlap become one.
    void Defer(Rect area);

    ScreenScaler m_scaler;
    // On an X server: the host's own buffers shared with the server, and the parts of the window
    // still to be sent (the server was busy with both buffers), the whole window with its border
    // when `m_deferredWhole`.
    std::unique_ptr<X11WindowImage> m_image;
    std::vector<Rect> m_deferred;
    bool m_deferredWhole = false;
};

SDL_Surface* MemoryPresenter::Screen() const
{
    // SDL makes the surface again after a size change, so it is asked for every time.
    SDL_Surface* screen = SDL_GetWindowSurface(m_window);
    return MatchesOurPixels(screen) ? screen : nullptr;
}

Rect MemoryPresenter::ScalerDestination(int width, int height) const
{
    return Intersect(Viewport().Destination(), { 0, 0, width, height });
}

bool MemoryPresenter::ScalerFits(int width, int height) const
{
    return m_scaler.SourceWidth() == m_lastFrame.Width() && m_scaler.SourceHeight() == m_lastFrame.Height()
        && m_scaler.Destination() == ScalerDestination(width, height);
}

bool MemoryPresenter::FitScaler(int width, int height)
{
    if (!ScalerFits(width, height)) {
        m_scaler = ScreenScaler(
            m_lastFrame.Width(), m_lastFrame.Height(), ScalerDestination(width, height), Viewport().WholeScale());
    }
    return !m_scaler.Destination().IsEmpty();
}

void MemoryPresenter::Redraw()
{
    if (m_image) {
        int width = 0;
        int height = 0;
        OutputSize(width, height);
        if (m_image->Resize(width, height)) {
            m_deferred.assign(1, Rect { 0, 0, width, height });
            m_deferredWhole = true;
            SendPending();
            return;
        }
        std::cerr << "velmora: cannot make the screen buffers for " << width << " x " << height
                  << " pixels; frames go through SDL's window surface\n";
        m_image.reset();
        m_deferred.clear();
    }
    RedrawSurface();
}

void MemoryPresenter::RedrawSurface()
{
    SDL_Surface* screen = Screen();
    if (!screen)
        return;
    SDL_FillRect(screen, nullptr,
        SDL_MapRGB(screen->format, Uint8(RedOf(m_border)), Uint8(GreenOf(m_border)), Uint8(BlueOf(m_border))));
    if (!m_lastFrame.Empty() && FitScaler(screen->w, screen->h)) {
        if (SDL_MUSTLOCK(screen))
            SDL_LockSurface(screen);
        m_scaler.Scale(m_lastFrame, m_scaler.Destination(), static_cast<Pixel*>(screen->pixels), screen->pitch / 4);
        if (SDL_MUSTLOCK(screen))
            SDL_UnlockSurface(screen);
    }
    SDL_UpdateWindowSurface(m_window);
}

void MemoryPresenter::SendPending()
{
    if (!HasPending())
        return;
    int pitch = 0;
    Pixel* pixels = m_image->Acquire(pitch);
    if (!pixels)
        return;
    if (m_deferredWhole) {
        for (int y = 0; y < m_image->Height(); ++y)
            std::fill_n(pixels + std::ptrdiff_t(y) * pitch, m_image->Width(), m_border);
        if (!m_lastFrame.Empty() && FitScaler(m_image->Width(), m_image->Height()))
            m_scaler.Scale(m_lastFrame, m_scaler.Destination(), pixels, pitch);
    } else {
        for (const Rect& area : m_deferred)
            m_scaler.Scale(m_lastFrame, area, pixels, pitch);
    }
    m_image->Show(m_deferred);
    m_deferred.clear();
    m_deferredWhole = false;
}

void MemoryPresenter::Defer(Rect area)
{
    if (area.IsEmpty())
        return;
    for (std::size_t i = 0; i < m_deferred.size();) {
        if (Intersect(m_deferred[i], area).IsEmpty()) {
            ++i;
            continue;
        }
        // The union may reach others that the part alone did not: it is checked again from the start.
        area = Union(area, m_deferred[i]);
        m_deferred.erase(m_deferred.begin() + std::ptrdiff_t(i));
        i = 0;
    }
    m_deferred.push_back(area);
}

void MemoryPresenter::Present(const Surface& frame, Rect changed)
{
    const std::vector<Rect> parts = TakeChanges(m_lastFrame, frame, changed);
    if (parts.empty())
        return;
    if (m_image) {
        if (!ScalerFits(m_image->Width(), m_image->Height())) {
            Redraw();
            return;
        }
        // Added to what is still waiting, and sent now unless the server is busy with both
        // buffers: then the host's next wait sends it.
        for (const Rect& part : parts)
            Defer(m_scaler.Affected(part));
        SendPending();
        return;
    }
    SDL_Surface* screen = Screen();
    if (!screen)
        return;
    if (!ScalerFits(screen->w, screen->h)) {
        RedrawSurface();
        return;
    }
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(screen))
        SDL_LockSurface(screen);
    for (const Rect& part : parts) {
        const Rect area = m_scaler.Affected(part);
        if (area.IsEmpty())
            continue;
        m_scaler.Scale(m_lastFrame, area, static_cast<Pixel*>(screen->pixels), screen->pitch / 4);
        rects.push_back({ area.x, area.y, area.w, area.h });
    }
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size()));
}

std::string MemoryPresenter::Path() const
{
    if (!m_image)
        return "the window's memory, scaled by the host (no renderer)";
    return m_image->Shared() ? "the X server's shared memory (MIT-SHM), scaled by the host"
                             : "X requests (no MIT-SHM), scaled by the host";
}

Surface MemoryPresenter::ShownPicture()
{
    if (!m_image)
        return {};
    while (HasPending()) {
        SendPending();
        if (HasPending())
            SDL_Delay(1);
    }
    return m_image->ReadBack();
}

} // namespace

std::unique_ptr<SdlPresenter> MakeWindowMemoryPresenter(SDL_Window* window, bool x11)
{
    if (x11) {
        // On an X server the host hands the server its frames itself, from memory the two
        // share, and never waits for the server to draw them (SDL's window surface waits for
        // every update to be drawn before it returns).
        std::string why;
        if (auto image = X11WindowImage::Open(window, why))
            return std::make_unique<MemoryPresenter>(window, std::move(image));
        std::cerr << "velmora: frames go through SDL's window surface: " << why << "\n";
    }
    // The window's memory must be plain memory shared with the window system, not a texture
    // SDL would draw with OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto presenter = std::make_unique<MemoryPresenter>(window, nullptr);
    if (!presenter->Screen())
        return nullptr;
    return presenter;
}

} // namespace velmora
