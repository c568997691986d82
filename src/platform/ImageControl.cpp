/*
 * Draws one picture, at its own size or stretched over the control, blending it over what the
 * frame already holds.
 */
#include "platform/ImageControl.h"

namespace velmora {

ImageControl::ImageControl(Control* parent) : Control(parent) { }

void ImageControl::SetPicture(const Picture& picture)
{
    m_picture = picture;
    // An empty picture leaves the size alone. With stretch off, a size set earlier is replaced
    // here, so turn stretch on first to keep it.
    if (!m_stretch && !m_picture.Empty())
        SetSize(m_picture.Width(), m_picture.Height());
    Invalidate();
}

void ImageControl::SetStretch(bool stretch)
{
    m_stretch = stretch;
    if (!m_stretch && !m_picture.Empty())
        SetSize(m_picture.Width(), m_picture.Height());
    Invalidate();
}

void ImageControl::PaintSelf(Surface& frame, Rect screen, Rect)
{
    if (m_picture.Empty())
        return;
    const Rect whole { 0, 0, m_picture.Width(), m_picture.Height() };
    if (m_stretch)
        frame.BlitStretched(m_picture.Pixels(), whole, screen, Blend::SourceOver);
    else
        frame.Blit(m_picture.Pixels(), whole, screen.x, screen.y, Blend::SourceOver);
}

} // namespace velmora
