/*
 * Paints a group box in layers: background, etched border, then a caption laid over the border's
 * top edge. The setters store a value and invalidate the control, leaving the drawing to the next
 * paint. PlacedTexts reports the caption at the same position as PaintSelf draws it, so the two
 * must change together.
 */
#include "platform/Frame.h"

namespace velmora {

Frame::Frame(Control* parent, std::string caption) : Control(parent), m_caption(std::move(caption)) { }

void Frame::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    Invalidate();
}

void Frame::SetBackColor(Pixel colour)
{
    m_backColor = colour;
    Invalidate();
}

void Frame::PaintSelf(Surface& frame, Rect screen, Rect)
{
    frame.FillRect(screen, m_backColor);
    const Font* font = FontFor(m_font);
    const int textHeight = font ? font->LineHeight() : 0;
    // The border starts halfway down the caption: at y 10 with a line height of 15 it starts at
    // 17, and its height shrinks by 7 to keep the bottom edge in place.
    const int lineY = screen.y + textHeight / 2;
    DrawEdge(frame, { screen.x, lineY, screen.w, screen.y + screen.h - lineY }, Edge::Etched);
    if (!font || m_caption.empty())
        return;
    // The caption interrupts the top line.
    const int textWidth = font->Measure(m_caption).width;
    frame.FillRect({ screen.x + kCaptionInset - 2, screen.y, textWidth + 4, textHeight }, m_backColor);
    if (EnabledOnScreen()) {
        DrawText(frame, font, screen.x + kCaptionInset, screen.y, m_caption, Rgb(0, 0, 0));
    } else {
        // The light copy goes first, one pixel right and down, so the grey text covers it and
        // looks engraved.
        DrawText(frame, font, screen.x + kCaptionInset + 1, screen.y + 1, m_caption, kHighlight);
        DrawText(frame, font, screen.x + kCaptionInset, screen.y, m_caption, kGreyText);
    }
}

std::vector<PlacedText> Frame::PlacedTexts()
{
    const Font* font = FontFor(m_font);
    if (!font || m_caption.empty())
        return {};
    // The caption keeps within the top line, short of its corners.
    const Rect screen = ScreenRect();
    return { Placed(font, m_caption, screen.x + kCaptionInset, screen.y,
        { screen.x + kCaptionInset, screen.y, screen.w - 2 * kCaptionInset, screen.h }) };
}

} // namespace velmora
