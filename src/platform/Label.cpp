/*
 * Lays out and draws a caption of one or more lines. Painting and PlacedTexts take the same path:
 * DrawnFont picks the size, LayOut splits the caption into lines and LineBoxes places them, so
 * reported positions agree with what is painted. The layout is not stored but worked out again
 * from the current caption, font and width. With auto size on, FitToText resizes the control to
 * the text instead, and wrapping and shrinking do not apply.
 */
#include "platform/Label.h"

#include <algorithm>
#include <cmath>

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
    // No refit here: the alignment takes effect on the lines at the next paint, and on which edge
    // stays put at the next refit.
    m_alignment = alignment;
    Invalidate();
}

void Label::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    FitToText();
    Invalidate();
}

void Label::SetFitting(TextFitting fitting)
{
    m_fitting = fitting;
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
    // Uses the old left and width, so it must come before Move. For a label at 100, 80 wide, with
    // a text 50 wide, right alignment gives 130 and centre 115.
    if (m_alignment == Alignment::Right)
        left = Left() + Width() - size.width;
    else if (m_alignment == Alignment::Center)
        left = Left() + (Width() - size.width) / 2;
    Move(left, Top(), size.width, size.height);
}

FontStyle Label::DrawnFont()
{
    if (m_autoSize || m_fitting != TextFitting::ShrinkToFit)
        return m_font;
    const Font* font = FontFor(m_font);
    if (!font)
        return m_font;
    const int wanted = MeasureText(font, m_caption).width;
    if (wanted <= Width())
        return m_font;
    // Text grows with its size almost in proportion: start from the size in proportion, on the
    // grid of steps, and step down until the text fits or the floor is reached.
    FontStyle smaller = m_font;
    // For 12 points, a width of 100 and a text 130 wide, the proportion is 9.23, which the grid
    // rounds down to 9. The min makes the first try at least one step smaller than the label's
    // font.
    const double inProportion = m_font.pointSize * Width() / std::max(wanted, 1);
    smaller.pointSize = std::max(kSmallestPoints,
        std::min(m_font.pointSize - kShrinkStep, std::floor(inProportion / kShrinkStep) * kShrinkStep));
    for (;;) {
        const Font* candidate = FontFor(smaller);
        // The floor ends the loop even when the text is still too wide there.
        if (!candidate || MeasureText(candidate, m_caption).width <= Width() || smaller.pointSize <= kSmallestPoints)
            return smaller;
        smaller.pointSize = std::max(kSmallestPoints, smaller.pointSize - kShrinkStep);
    }
}

Label::Layout Label::LayOut()
{
    Layout layout;
    layout.font = FontFor(DrawnFont());
    if (!layout.font)
        return layout;
    const std::vector<std::string_view> lines = SplitLines(m_caption);
    if (m_fitting == TextFitting::WordWrap && !m_autoSize) {
        layout.lines = WrapLines(lines, layout.font, std::max(Width(), 1));
    } else {
        for (std::string_view line : lines)
            layout.lines.emplace_back(line);
    }
    return layout;
}

std::vector<Rect> Label::LineBoxes(const Layout& layout, Rect screen) const
{
    std::vector<Rect> boxes;
    if (!layout.font)
        return boxes;
    const int lineHeight = layout.font->LineHeight();
    int y = screen.y;
    // A line wider than the box is not moved back inside: centred, a line of 120 in a box of 100
    // starts 10 pixels left of it.
    for (const std::string& line : layout.lines) {
        const int width = layout.font->Measure(line).width;
        int x = screen.x;
        if (m_alignment == Alignment::Right)
            x = screen.x + screen.w - width;
        else if (m_alignment == Alignment::Center)
            x = screen.x + (screen.w - width) / 2;
        boxes.push_back({ x, y, width, lineHeight });
        y += lineHeight;
    }
    return boxes;
}

std::vector<PlacedText> Label::PlacedTexts()
{
    const Layout layout = LayOut();
    const Rect screen = ScreenRect();
    const std::vector<Rect> boxes = LineBoxes(layout, screen);
    std::vector<PlacedText> texts;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A blank line is not reported, but its box still pushes the lines below it down.
        if (!layout.lines[i].empty())
            texts.push_back(Placed(layout.font, layout.lines[i], boxes[i].x, boxes[i].y, screen));
    }
    return texts;
}

std::vector<Rect> Label::PaintedAreas()
{
    if (!m_transparent)
        return Control::PaintedAreas();
    std::vector<Rect> areas;
    for (const PlacedText& text : PlacedTexts())
        areas.push_back(text.ink);
    return areas;
}

void Label::PaintSelf(Surface& frame, Rect screen, Rect)
{
    if (!m_transparent)
        frame.FillRect(screen, m_backColor);
    const Layout layout = LayOut();
    const Pixel colour = EnabledOnScreen() ? m_foreColor : kGreyText;
    // Without a font there are no boxes, so the loop does not run and DrawText is never handed a
    // null font.
    const std::vector<Rect> boxes = LineBoxes(layout, screen);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        DrawText(frame, layout.font, boxes[i].x, boxes[i].y, layout.lines[i], colour);
}

} // namespace velmora
