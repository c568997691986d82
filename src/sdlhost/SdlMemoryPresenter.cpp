// Frames scaled by the host into the window's memory, only their changed parts. On an X server
// the memory is the host's own, shared with the server (X11WindowImage), and frames are scaled
// and sent on a thread of their own: a present hands over the changed parts and returns, so it
// never holds up the game's next tick, and nothing waits for the server to draw. Elsewhere the
// memory is SDL's window surface, written on the game's thread.

#include "platform/ScreenScaler.h"
#include "platform/Stderr.h"
#include "sdlhost/SdlFrameChanges.h"
#include "sdlhost/SdlPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace velmora {

namespace {

// The window's own memory can be written directly when its pixels are laid out like ours.
bool MatchesOurPixels(const SDL_Surface* screen)
{
    return screen && screen->format->BytesPerPixel == 4 && screen->format->Rmask == 0x00FF0000u
        && screen->format->Gmask == 0x0000FF00u && screen->format->Bmask == 0x000000FFu && screen->pitch % 4 == 0;
}

void CopyArea(Surface& into, const Surface& from, Rect area)
{
    for (int y = area.y; y < area.y + area.h; ++y)
        std::copy_n(from.Row(y) + area.x, area.w, into.Row(y) + area.x);
}

// Adds `area` to the parts `parts`; parts that overlap become one.
void AddPart(std::vector<Rect>& parts, Rect area)
{
    if (area.IsEmpty())
        return;
    for (std::size_t i = 0; i < parts.size();) {
        if (Intersect(parts[i], area).IsEmpty()) {
            ++i;
            continue;
        }
        // The union may reach others that the part alone did not: they are looked at again.
        area = Union(area, parts[i]);
        parts.erase(parts.begin() + std::ptrdiff_t(i));
        i = 0;
    }
    parts.push_back(area);
}

// Where the frame goes in the window, and the colour around it.
struct Placement {
    int windowWidth = 0;
    int windowHeight = 0;
    Rect destination; // cut to the window
    bool wholeScale = false;
    Pixel border = 0;
    bool operator==(const Placement&) const = default;
};

// Scales frames into buffers shared with the X server and sends them, on a thread of its own.
// The game's thread hands over a frame (Hand: only its changed pixels are copied, under the
// lock) and goes on at once; the sending thread copies the changed parts into a frame of its
// own, under the lock, then scales and sends them outside it. While the server
// still reads both buffers, what is handed meanwhile adds up and goes with the next free one.
class ImageSender {
public:
    explicit ImageSender(std::unique_ptr<X11WindowImage> image) : m_image(std::move(image))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~ImageSender()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    // Hands over `frame`, which differs from the frame handed last only inside `changed`
    // (frame pixels); false when nothing in it differed.
    bool Hand(const Surface& frame, Rect changed, const Placement& placement)
    {
        {
            std::lock_guard lock(m_mutex);
            const bool newSize = m_handed.Width() != frame.Width() || m_handed.Height() != frame.Height();
            std::vector<Rect> parts = TakeChanges(m_handed, frame, changed);
            if (parts.empty())
                return false;
            m_handedWhole = m_handedWhole || newSize;
            m_handedParts.insert(m_handedParts.end(), parts.begin(), parts.end());
            m_handedPlacement = placement;
            m_hasWork = true;
            m_idle = false;
        }
        m_wake.notify_one();
        return true;
    }
    // Has the whole window drawn again: the last frame and the border around it.
    void HandWhole(const Placement& placement)
    {
        {
            std::lock_guard lock(m_mutex);
            m_handedWhole = true;
            m_handedPlacement = placement;
            m_hasWork = true;
            m_idle = false;
        }
        m_wake.notify_one();
    }
    // The last frame handed over.
    Surface Frame()
    {
        std::lock_guard lock(m_mutex);
        return m_handed;
    }

    // The buffers could not be made for a new window size: nothing is sent any more.
    bool Failed() const { return m_failed; }
    bool Shared() const { return m_image->Shared(); }

    // The window as the server shows it once everything handed over is drawn.
    Surface ShownPicture()
    {
        std::unique_lock lock(m_mutex);
        m_wentIdle.wait(lock, [&] { return m_idle || m_failed; });
        // The sending thread waits for new work and touches nothing of the image meanwhile.
        return m_image->ReadBack();
    }

private:
    void Run();
    // Takes what was handed over into the sending thread's own copy (under the lock).
    void TakeHanded(std::vector<Rect>& parts, bool& whole, Placement& placement);
    // Turns parts of the frame into parts of the window to send; false when the buffers cannot
    // be made for the window's new size.
    bool Plan(std::span<const Rect> parts, bool whole, const Placement& placement);
    // Scales what waits into a free buffer and sends it; false while every buffer is busy.
    bool SendPending();

    std::unique_ptr<X11WindowImage> m_image;

    // Shared between the two threads, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_wentIdle;
    Surface m_handed;                // the frame last handed over
    std::vector<Rect> m_handedParts; // where it changed since the sending thread last looked
    bool m_handedWhole = false;
    Placement m_handedPlacement;
    bool m_hasWork = false;
    bool m_idle = true; // nothing handed over and nothing waiting to be sent
    bool m_stop = false;
    std::atomic<bool> m_failed = false;

    // The sending thread's own.
    Surface m_source;
    ScreenScaler m_scaler;
    Placement m_placement;
    std::vector<Rect> m_pending; // window pixels
    bool m_pendingWhole = false;
    std::thread m_thread;
};

void ImageSender::Run()
{
    // Sending yields to the game's own thread, whose reel ticks keep a 10 ms beat: where both
    // want a core, the tick goes first and the frame follows a moment later. (Raising a thread's
    // niceness needs no privilege; where it fails, nothing changes.)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_hasWork) {
            std::vector<Rect> parts;
            bool whole = false;
            Placement placement;
            TakeHanded(parts, whole, placement);
            lock.unlock();
            const bool planned = Plan(parts, whole, placement);
            lock.lock();
            if (!planned) {
                m_failed = true;
                m_idle = true;
                m_wentIdle.notify_all();
            }
            continue;
        }
        if (m_pending.empty() || m_failed) {
            m_idle = true;
            m_wentIdle.notify_all();
            m_wake.wait(lock);
            continue;
        }
        lock.unlock();
        if (!SendPending())
            m_image->WaitForFreeBuffer(std::chrono::milliseconds(5));
        lock.lock();
    }
}

void ImageSender::TakeHanded(std::vector<Rect>& parts, bool& whole, Placement& placement)
{
    whole = m_handedWhole;
    if (whole)
        m_source = m_handed;
    else {
        for (const Rect& part : m_handedParts)
            CopyArea(m_source, m_handed, part);
    }
    parts = std::move(m_handedParts);
    m_handedParts.clear();
    m_handedWhole = false;
    placement = m_handedPlacement;
    m_hasWork = false;
}

bool ImageSender::Plan(std::span<const Rect> parts, bool whole, const Placement& placement)
{
    if (whole || placement != m_placement) {
        if (!m_image->Resize(placement.windowWidth, placement.windowHeight))
            return false;
        m_placement = placement;
        if (m_scaler.SourceWidth() != m_source.Width() || m_scaler.SourceHeight() != m_source.Height()
            || m_scaler.Destination() != placement.destination)
            m_scaler = ScreenScaler(m_source.Width(), m_source.Height(), placement.destination, placement.wholeScale);
        m_pending.assign(1, Rect { 0, 0, placement.windowWidth, placement.windowHeight });
        m_pendingWhole = true;
        return true;
    }
    for (const Rect& part : parts)
        AddPart(m_pending, m_scaler.Affected(part));
    return true;
}

bool ImageSender::SendPending()
{
    int pitch = 0;
    Pixel* pixels = m_image->Acquire(pitch);
    if (!pixels)
        return false;
    if (m_pendingWhole) {
        for (int y = 0; y < m_image->Height(); ++y)
            std::fill_n(pixels + std::ptrdiff_t(y) * pitch, m_image->Width(), m_placement.border);
        m_scaler.Scale(m_source, m_scaler.Destination(), pixels, pitch);
    } else {
        for (const Rect& area : m_pending)
            m_scaler.Scale(m_source, area, pixels, pitch);
    }
    m_image->Show(m_pending);
    m_pending.clear();
    m_pendingWhole = false;
    return true;
}

class MemoryPresenter : public SdlPresenter {
public:
    MemoryPresenter(SDL_Window* window, std::unique_ptr<X11WindowImage> image) : SdlPresenter(window)
    {
        if (image)
            m_sender = std::make_unique<ImageSender>(std::move(image));
    }

    void Present(const Surface& frame, Rect changed) override;
    void Redraw() override;
    std::string Path() const override;
    Surface ShownPicture() override { return m_sender ? m_sender->ShownPicture() : Surface(); }

    // SDL's window surface when its pixels are laid out like ours, else nothing.
    SDL_Surface* Screen() const;

private:
    Placement PlaceFrame() const;
    // After the shared buffers failed: frames go through SDL's window surface from now on.
    bool SenderFailed();
    // Draws the whole window into SDL's window surface.
    void RedrawSurface();

    std::unique_ptr<ImageSender> m_sender;
    // For SDL's window surface: the scaler fitted to it.
    ScreenScaler m_scaler;
};

Placement MemoryPresenter::PlaceFrame() const
{
    Placement placement;
    OutputSize(placement.windowWidth, placement.windowHeight);
    const SdlViewport viewport = Viewport();
    placement.destination = Intersect(viewport.Destination(), { 0, 0, placement.windowWidth, placement.windowHeight });
    placement.wholeScale = viewport.WholeScale();
    placement.border = m_border;
    return placement;
}

SDL_Surface* MemoryPresenter::Screen() const
{
    // SDL makes the surface again after a size change, so it is asked for every time.
    SDL_Surface* screen = SDL_GetWindowSurface(m_window);
    return MatchesOurPixels(screen) ? screen : nullptr;
}

bool MemoryPresenter::SenderFailed()
{
    if (!m_sender || !m_sender->Failed())
        return false;
    const Placement placement = PlaceFrame();
    SayOnStderr("cannot make the screen buffers for " + std::to_string(placement.windowWidth) + " x "
        + std::to_string(placement.windowHeight) + " pixels; frames go through SDL's window surface");
    m_lastFrame = m_sender->Frame();
    m_sender.reset();
    RedrawSurface();
    return true;
}

void MemoryPresenter::Redraw()
{
    if (SenderFailed())
        return;
    if (m_sender) {
        m_sender->HandWhole(PlaceFrame());
        return;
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
    const Placement placement = PlaceFrame();
    m_scaler = ScreenScaler(m_lastFrame.Width(), m_lastFrame.Height(),
        Intersect(placement.destination, { 0, 0, screen->w, screen->h }), placement.wholeScale);
    if (SDL_MUSTLOCK(screen))
        SDL_LockSurface(screen);
    m_scaler.Scale(m_lastFrame, m_scaler.Destination(), static_cast<Pixel*>(screen->pixels), screen->pitch / 4);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    SDL_UpdateWindowSurface(m_window);
}

void MemoryPresenter::Present(const Surface& frame, Rect changed)
{
    if (frame.Empty() || SenderFailed())
        return;
    m_frameWidth = frame.Width();
    m_frameHeight = frame.Height();
    if (m_sender) {
        // The sending thread notices a new window size or frame size itself and draws the
        // whole window then: the border moves too.
        m_sender->Hand(frame, changed, PlaceFrame());
        return;
    }
    const std::vector<Rect> parts = TakeChanges(m_lastFrame, frame, changed);
    if (parts.empty())
        return;
    SDL_Surface* screen = Screen();
    if (!screen)
        return;
    const Placement placement = PlaceFrame();
    if (m_scaler.SourceWidth() != m_lastFrame.Width() || m_scaler.SourceHeight() != m_lastFrame.Height()
        || m_scaler.Destination() != Intersect(placement.destination, { 0, 0, screen->w, screen->h })) {
        RedrawSurface(); // a new window size or frame size: the border moves too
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
    if (!m_sender)
        return "the window's memory, scaled by the host (no renderer)";
    return m_sender->Shared() ? "the X server's shared memory (MIT-SHM), scaled by the host"
                              : "X requests (no MIT-SHM), scaled by the host";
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
        SayOnStderr(std::string("frames go through SDL's window surface: ") + why);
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
