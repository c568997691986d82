#pragma once
// How the SDL host's frames reach its window. Two ways: an SDL renderer (a graphics card scales
// and shows the frame), or the window's memory, into which the host scales the changed parts
// itself (memory shared with the X server where there is one, else SDL's window surface).
// ChoosePresenter picks one for a window; SdlHost never needs to know which it got.

#include "platform/Result.h"
#include "platform/Surface.h"
#include "sdlhost/SdlDisplayServer.h"
#include "sdlhost/SdlViewport.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace velmora {

class SdlPresenter {
public:
    virtual ~SdlPresenter() = default;

    // Shows `frame`, which differs from the frame last presented only inside `changed` (frame
    // pixels). A frame of a new size is shown whole.
    virtual void Present(const Surface& frame, Rect changed) = 0;
    // Draws the whole window again: the border and the last frame (an expose, a size change).
    virtual void Redraw() = 0;
    // The colour around the game area; the window is drawn again when it changes.
    void SetBorder(Pixel colour);
    // The graphics device lost what it held: the last frame is given to it again.
    virtual void DeviceReset() { Redraw(); }

    // Where the last frame lies in the window, for mapping the mouse back into game pixels.
    SdlViewport Viewport() const;
    // How frames reach the screen, in a few words (for measurements).
    virtual std::string Path() const = 0;
    // The window's pixels as the X server shows them, once everything presented is drawn
    // (waits for that). Empty unless frames go to the X server directly. For tests.
    virtual Surface ShownPicture() { return {}; }

protected:
    explicit SdlPresenter(SDL_Window* window) : m_window(window) { }
    // The window's drawable size in real pixels.
    virtual void OutputSize(int& width, int& height) const;

    SDL_Window* m_window;
    // The frame last presented (kept by the presenter that needs it), and its size.
    Surface m_lastFrame;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    Pixel m_border = Rgb(0, 0, 0); // until the game names its own
};

// Frames through an SDL renderer: `flags` are SDL_RendererFlags. With `onlyOnACard` a renderer
// that draws with the processor after all (SDL's software renderer, OpenGL emulated by Mesa) is
// refused, and `*refused` set. Nothing when no renderer was made (or one was refused).
std::unique_ptr<SdlPresenter> MakeRendererPresenter(
    SDL_Window* window, unsigned flags, bool onlyOnACard, bool* refused = nullptr);
// Frames scaled by the host into the window's memory: buffers shared with the X server on `x11`,
// else SDL's window surface. Nothing when the window's memory is not laid out like our pixels.
std::unique_ptr<SdlPresenter> MakeWindowMemoryPresenter(SDL_Window* window, bool x11);

// The presenter for a window on `server`. SDL_RENDER_DRIVER overrides the choice: "software"
// asks for the window's memory, any other name for that renderer whatever it runs on.
Result<std::unique_ptr<SdlPresenter>> ChoosePresenter(SDL_Window* window, const DisplayServerFacts& server);

} // namespace velmora
