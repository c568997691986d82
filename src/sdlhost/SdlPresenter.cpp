#include "sdlhost/SdlPresenter.h"

#include "platform/Host.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace velmora {

void SdlPresenter::SetBorder(Pixel colour)
{
    if (colour == m_border)
        return;
    m_border = colour;
    Redraw();
}

void SdlPresenter::OutputSize(int& width, int& height) const { SDL_GetWindowSizeInPixels(m_window, &width, &height); }

SdlViewport SdlPresenter::Viewport() const
{
    int outputWidth = 0;
    int outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const int gameWidth = m_frameWidth > 0 ? m_frameWidth : kGameAreaWidth;
    const int gameHeight = m_frameHeight > 0 ? m_frameHeight : kGameAreaHeight;
    return { gameWidth, gameHeight, outputWidth, outputHeight, windowWidth, windowHeight };
}

Result<std::unique_ptr<SdlPresenter>> ChoosePresenter(SDL_Window* window, const DisplayServerFacts& server)
{
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const std::string askedRenderer = asked ? asked : "";
    // A graphics card scales and shows frames for next to nothing. Without one (OpenGL emulated
    // on the processor, as under Xvfb) a renderer would scale and send the whole window for every
    // frame; scaling only what changed into the window's memory costs a fraction of that. An X
    // server without direct rendering has no card for OpenGL to reach, and no OpenGL context is
    // made there at all (one costs hundreds of milliseconds and tens of megabytes when emulated);
    // elsewhere the renderer's device tells. No vsync: the game paces itself with its own ticks.
    bool emulated = askedRenderer.empty() && server.x11 && !server.directRendering;
    if (!emulated && askedRenderer != "software") {
        if (auto renderer = MakeRendererPresenter(window, SDL_RENDERER_ACCELERATED, askedRenderer.empty(), &emulated))
            return renderer;
    }
    if (auto memory = MakeWindowMemoryPresenter(window, server.x11))
        return memory;
    // No window memory laid out like our pixels (or none at all): a renderer after all, the
    // emulated card's if it was passed over, else SDL's software one.
    if (emulated) {
        if (auto renderer = MakeRendererPresenter(window, SDL_RENDERER_ACCELERATED, false))
            return renderer;
    }
    if (auto renderer = MakeRendererPresenter(window, SDL_RENDERER_SOFTWARE, false))
        return renderer;
    return Error { std::string("cannot draw in the game window: ") + SDL_GetError() };
}

} // namespace velmora
