/*
 * Keeps a control's drawing in a surface of its own and copies that surface to the frame when
 * painted. A changed size, a new back colour, or exposure with AutoRedraw off wipes the surface
 * and redraws the stored picture, so anything else drawn is lost. A new picture goes over the
 * existing drawing unless it resizes the box.
 */
#include "platform/PictureBox.h"

namespace velmora {

PictureBox::PictureBox(Control* parent, Pixel backColor) : Control(parent), m_backColor(backColor) { }

void PictureBox::SetSize(int width, int height)
{
    const int oldWidth = Width();
    const int oldHeight = Height();
    Control::SetSize(width, height);
    // Compared after the base call, so a call that leaves the size as it was keeps the drawing.
    if (Width() == oldWidth && Height() == oldHeight)
        return;
    m_canvas.Resize(Width(), Height(), m_backColor);
    if (!m_picture.Empty())
        m_canvas.Blit(m_picture.Pixels(), { 0, 0, m_picture.Width(), m_picture.Height() }, 0, 0, Blend::SourceOver);
}

void PictureBox::SetBackColor(Pixel colour)
{
    // As on the old desktop, a new back colour clears what was drawn; the picture stays.
    m_backColor = colour;
    m_canvas.ResetClip();
    m_canvas.Fill(m_backColor);
    if (!m_picture.Empty())
        m_canvas.Blit(m_picture.Pixels(), { 0, 0, m_picture.Width(), m_picture.Height() }, 0, 0, Blend::SourceOver);
    Invalidate();
}

Surface& PictureBox::Canvas()
{
    Invalidate();
    return m_canvas;
}

void PictureBox::SetPicture(const Picture& picture, bool autoSize)
{
    // Stored before SetSize, which redraws m_picture on the resized surface and would otherwise
    // draw the old one.
    m_picture = picture;
    if (autoSize && !picture.Empty())
        SetSize(picture.Width(), picture.Height());
    if (!m_picture.Empty())
        m_canvas.Blit(m_picture.Pixels(), { 0, 0, m_picture.Width(), m_picture.Height() }, 0, 0, Blend::SourceOver);
    Invalidate();
}

void PictureBox::Exposed()
{
    if (m_autoRedraw)
        return;
    m_canvas.ResetClip();
    m_canvas.Fill(m_backColor);
    if (!m_picture.Empty())
        m_canvas.Blit(m_picture.Pixels(), { 0, 0, m_picture.Width(), m_picture.Height() }, 0, 0, Blend::SourceOver);
    Invalidate();
}

void PictureBox::PaintSelf(Surface& frame, Rect screen, Rect)
{
    frame.Blit(m_canvas, { 0, 0, m_canvas.Width(), m_canvas.Height() }, screen.x, screen.y);
}

} // namespace velmora
