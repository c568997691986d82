/*
 * Keeps a toolkit window's loaded and visible state in step with its event loop, and draws its
 * frame and title. Construction registers the window with the loop, Unload takes it off the loop's
 * list while the object lives on, and Show puts it back. The client origin and size methods derive
 * from the outer box and the frame kind, and painting fills the client rectangle they give.
 */
#include "platform/Window.h"

#include "platform/EventLoop.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr FontStyle kTitleFont { FontFamily::Sans, 8.25, FontWeight::Bold };

} // namespace

Window::Window(EventLoop& loop, std::string caption, WindowFrame frame)
    : Control(nullptr)
    , m_loop(loop)
    , m_caption(std::move(caption))
    , m_frame(frame)
{
    SetVisible(false);
    m_loop.AddWindow(*this);
}

Window::~Window()
{
    *m_alive = false;
    m_loop.WindowDestroyed(*this);
}

void Window::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    Invalidate();
}

void Window::SetBackColor(Pixel colour)
{
    m_backColor = colour;
    Invalidate();
}

void Window::Show()
{
    // Tested before the loaded flag and the visibility change below, so showing a window that is
    // already open keeps its earlier press count.
    if (!m_loaded || !Visible())
        m_openedAtPress = m_loop.PressesSoFar();
    if (!m_loaded) {
        m_loaded = true;
        m_loop.AddWindow(*this);
    }
    SetVisible(true);
    m_loop.BringToFront(*this);
}

void Window::Hide() { SetVisible(false); }

void Window::ShowModal() { m_loop.RunModal(*this); }

void Window::Unload()
{
    // The unloading flag makes a call to Unload from inside the onUnload handler return at once
    // instead of running the handler again.
    if (!m_loaded || m_unloading)
        return;
    m_unloading = true;
    Hide();
    // The handler may destroy this window. The shared flag outlives it and is cleared by the
    // destructor, so no member is touched afterwards; the handler runs from a copy for the same
    // reason.
    const auto alive = m_alive;
    if (auto handler = onUnload)
        handler();
    if (!*alive)
        return;
    m_unloading = false;
    m_loaded = false;
    m_loop.RemoveWindow(*this);
}

int Window::ClientOriginX() const { return Left() + (m_frame == WindowFrame::Titled ? kBorder : 0); }

int Window::ClientOriginY() const
{
    // For a titled window the client area starts 3 + 18 + 1 = 22 pixels below the top.
    return Top() + (m_frame == WindowFrame::Titled ? kBorder + kTitleHeight + kTitleGap : 0);
}

int Window::ClientWidth() const
{
    return m_frame == WindowFrame::Titled ? std::max(Width() - 2 * kBorder, 0) : Width();
}

int Window::ClientHeight() const
{
    if (m_frame != WindowFrame::Titled)
        return Height();
    return std::max(Height() - 2 * kBorder - kTitleHeight - kTitleGap, 0);
}

Rect Window::ClientRect() const { return { ClientOriginX(), ClientOriginY(), ClientWidth(), ClientHeight() }; }

void Window::PaintSelf(Surface& frame, Rect screen, Rect)
{
    if (m_frame != WindowFrame::Titled) {
        frame.FillRect(screen, m_backColor);
        return;
    }
    frame.FillRect(screen, kFace);
    frame.FillRect(ClientRect(), m_backColor);
    DrawEdge(frame, screen, Edge::Raised);

    // The classic active caption: a dark blue to light blue gradient with a white bold title.
    const Rect title { screen.x + kBorder, screen.y + kBorder, screen.w - 2 * kBorder, kTitleHeight };
    constexpr int kFrom[3] = { 10, 36, 106 };
    constexpr int kTo[3] = { 166, 202, 240 };
    for (int i = 0; i < title.w; ++i) {
        // Blends by column: i = 0 gives kFrom and the last column gives kTo exactly. The lower
        // bound of 1 avoids dividing by zero when the title is one pixel wide.
        auto channel = [&](int c) { return kFrom[c] + (kTo[c] - kFrom[c]) * i / std::max(title.w - 1, 1); };
        frame.FillRect({ title.x + i, title.y, 1, title.h }, Rgb(channel(0), channel(1), channel(2)));
    }
    const Font* font = FontFor(kTitleFont);
    if (font && !m_caption.empty()) {
        // Intersecting with the caller's clip keeps a long title inside its room without painting
        // outside the area being redrawn.
        const Rect saved = frame.Clip();
        frame.SetClip(Intersect(saved, TitleRoom()));
        const TextSize size = font->Measure(m_caption);
        DrawText(frame, font, title.x + 3, title.y + (title.h - size.height) / 2, m_caption, Rgb(255, 255, 255));
        frame.SetClip(saved);
    }
}

Rect Window::TitleRoom() const
{
    const Rect screen = ScreenRect();
    return { screen.x + kBorder, screen.y + kBorder, screen.w - 2 * kBorder - 2, kTitleHeight };
}

std::vector<PlacedText> Window::PlacedTexts()
{
    const Font* font = FontFor(kTitleFont);
    if (m_frame != WindowFrame::Titled || !font || m_caption.empty())
        return {};
    const Rect room = TitleRoom();
    const TextSize size = font->Measure(m_caption);
    // The 3 pixel indent and the vertical centring must match PaintSelf, or the reported place
    // differs from the drawn one.
    return { Placed(font, m_caption, room.x + 3, room.y + (room.h - size.height) / 2, room) };
}

} // namespace velmora
