#include "platform/Label.h"

namespace velmora {

Label::Label(Control* parent, std::string caption) : Control(parent), m_caption(std::move(caption)) { }

void Label::SetCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    FitToText();
    Invalidate();
}

void Label::SetFont(FontStyle font)
{
    m_font = font;
    FitToText();
    Invalidate();
}

void Label::SetForeColor(Pixel colour)
{
    m_foreColor = colour;
    Invalidate();
}

void Label::SetBackColor(Pixel colour)
{
    m_backColor = colour;
    Invalidate();
}

void Label::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    Invalidate();
}

void Label::SetAlignment(Alignment alignment)
{
    m_alignment = alignment;
    Invalidate();
}

void Label::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    FitToText();
    Invalidate();
}

void Label::FitToText()
{
    if (!m_autoSize)
        return;
    const Font* font = FontFor(m_font);
    if (!font)
        return; // without the font the size cannot be known: keep the one set
    const TextSize size = MeasureText(font, m_caption);
    int left = Left();
    if (m_alignment == Alignment::Right)
        left = Left() + Width() - size.width;
    else if (m_alignment == Alignment::Center)
        left = Left() + (Width() - size.width) / 2;
    Move(left, Top(), size.width, size.height);
}

void Label::PaintSelf(Surface& frame, Rect screen, Rect)
{
    if (!m_transparent)
        frame.FillRect(screen, m_backColor);
    const Font* font = FontFor(m_font);
    if (!font)
        return;
    const Pixel colour = EnabledOnScreen() ? m_foreColor : kGreyText;
    int y = screen.y;
    for (std::string_view line : SplitLines(m_caption)) {
        const int width = font->Measure(line).width;
        int x = screen.x;
        if (m_alignment == Alignment::Right)
            x = screen.x + screen.w - width;
        else if (m_alignment == Alignment::Center)
            x = screen.x + (screen.w - width) / 2;
        DrawText(frame, font, x, y, line, colour);
        y += font->LineHeight();
    }
}

} // namespace velmora
