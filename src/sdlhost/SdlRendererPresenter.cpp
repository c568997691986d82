// Frames through an SDL renderer: the frame is a streaming texture, of which only the changed
// part is uploaded; the card scales it and draws the whole window for every frame.

#include "platform/Stderr.h"
#include "sdlhost/SdlFrameChanges.h"
#include "sdlhost/SdlPresenter.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace velmora {

namespace {

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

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

class RendererPresenter : public SdlPresenter {
public:
    RendererPresenter(SDL_Window* window, SDL_Renderer* renderer) : SdlPresenter(window), m_renderer(renderer) { }
    ~RendererPresenter() override
    {
        // The texture goes before its renderer.
        m_texture.reset();
        m_renderer.reset();
    }

    void Present(const Surface& frame, Rect changed) override;
    void Redraw() override;
    void DeviceReset() override;
    std::string Path() const override;

protected:
    void OutputSize(int& width, int& height) const override
    {
        if (SDL_GetRendererOutputSize(m_renderer.get(), &width, &height) != 0)
            SdlPresenter::OutputSize(width, height);
    }

private:
    std::unique_ptr<SDL_Renderer, RendererDeleter> m_renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> m_texture;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
};

void RendererPresenter::Present(const Surface& frame, Rect changed)
{
    std::vector<Rect> parts = TakeChanges(m_lastFrame, frame, changed);
    if (parts.empty())
        return;
    m_frameWidth = m_lastFrame.Width();
    m_frameHeight = m_lastFrame.Height();
    if (!m_texture || m_textureWidth != frame.Width() || m_textureHeight != frame.Height()) {
        m_texture.reset(SDL_CreateTexture(
            m_renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.Width(), frame.Height()));
        if (!m_texture) {
            SayOnStderr(std::string("cannot make the screen texture: ") + SDL_GetError());
            return;
        }
        // The frame is the whole picture: its alpha channel must not let the border through.
        SDL_SetTextureBlendMode(m_texture.get(), SDL_BLENDMODE_NONE);
        m_textureWidth = frame.Width();
        m_textureHeight = frame.Height();
        parts.assign(1, Rect { 0, 0, frame.Width(), frame.Height() });
    }
    for (const Rect& part : parts) {
        const SDL_Rect rect { part.x, part.y, part.w, part.h };
        SDL_UpdateTexture(
            m_texture.get(), &rect, m_lastFrame.Row(part.y) + part.x, m_lastFrame.Width() * int(sizeof(Pixel)));
    }
    // The back buffer of a graphics card holds nothing after a present: the whole window is
    // drawn again, which the card does in no time; only the upload is cut to what changed.
    Redraw();
}

void RendererPresenter::Redraw()
{
    SDL_Renderer* r = m_renderer.get();
    SDL_SetRenderDrawColor(r, Uint8(RedOf(m_border)), Uint8(GreenOf(m_border)), Uint8(BlueOf(m_border)), 255);
    SDL_RenderClear(r);
    if (m_texture && !m_lastFrame.Empty()) {
        const SdlViewport viewport = Viewport();
        SDL_SetTextureScaleMode(m_texture.get(), viewport.WholeScale() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const Rect to = viewport.Destination();
        const SDL_Rect destination { to.x, to.y, to.w, to.h };
        SDL_RenderCopy(r, m_texture.get(), nullptr, &destination);
    }
    SDL_RenderPresent(r);
}

void RendererPresenter::DeviceReset()
{
    // The texture may have lost its contents: the last frame is uploaded again.
    if (m_texture && !m_lastFrame.Empty())
        SDL_UpdateTexture(
            m_texture.get(), nullptr, m_lastFrame.Pixels().data(), m_lastFrame.Width() * int(sizeof(Pixel)));
    Redraw();
}

std::string RendererPresenter::Path() const
{
    SDL_RendererInfo info {};
    SDL_GetRendererInfo(m_renderer.get(), &info);
    std::string path = std::string("the ") + (info.name ? info.name : "unnamed") + " renderer";
    if (info.name && std::strncmp(info.name, "opengl", 6) == 0) {
        if (const char* device = GlRendererName())
            path += std::string(" on ") + device;
    }
    return path;
}

} // namespace

std::unique_ptr<SdlPresenter> MakeRendererPresenter(SDL_Window* window, unsigned flags, bool onlyOnACard, bool* refused)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer)
        return nullptr;
    if (onlyOnACard && RendersOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        if (refused)
            *refused = true;
        return nullptr;
    }
    return std::make_unique<RendererPresenter>(window, renderer);
}

} // namespace velmora
