/*
 * Draws a round button with a caption, one of a group made up of the option buttons under the same
 * parent. The group has no object of its own: SetValue walks the parent's children and turns the
 * others off. A click sets the value before the base class handles it, so the group is already up
 * to date by then. CaptionBox places the caption for both painting and PlacedTexts.
 */
#include "platform/OptionButton.h"

#include <cmath>

namespace velmora {

OptionButton::OptionButton(Control* parent, std::string caption) : Control(parent), m_caption(std::move(caption)) { }

void OptionButton::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    Invalidate();
}

void OptionButton::SetValue(bool value)
{
    // Turning a button off leaves its siblings alone, so a group can end up with none on.
    if (value && Parent()) {
        for (Control* sibling : Parent()->Children()) {
            auto* option = dynamic_cast<OptionButton*>(sibling);
            if (option && option != this && option->m_value) {
                option->m_value = false;
                option->Invalidate();
            }
        }
    }
    m_value = value;
    Invalidate();
}

void OptionButton::SetBackColor(Pixel colour)
{
    m_backColor = colour;
    Invalidate();
}

void OptionButton::PerformClick()
{
    SetValue(true);
    Control::PerformClick();
}

void OptionButton::PaintSelf(Surface& frame, Rect screen, Rect)
{
    frame.FillRect(screen, m_backColor);
    const bool enabled = EnabledOnScreen();

    // A 12-pixel sunken circle: shadowed upper left, lit lower right, white inside.
    constexpr int kSize = kCircleSize;
    const int cx = screen.x;
    const int cy = screen.y + (screen.h - kSize) / 2;
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            // Measured from pixel centre to circle centre. At 12 pixels the corner is 7.8 away and
            // keeps the background, while the left edge at mid-height is 5.5 away and falls in the
            // outer ring.
            const double dx = i + 0.5 - kSize / 2.0;
            const double dy = j + 0.5 - kSize / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const bool upperLeft = dx + dy < 0;
            Pixel p;
            if (d > 6.0)
                continue;
            if (d > 5.0)
                p = upperLeft ? kShadow : kHighlight;
            else if (d > 4.0)
                p = upperLeft ? kDarkShadow : kFace;
            else if (m_value && d <= 2.0)
                p = enabled ? Rgb(0, 0, 0) : kGreyText;
            else
                p = enabled ? kHighlight : kFace;
            frame.Set(cx + i, cy + j, p);
        }
    }

    const Font* font = FontFor(m_font);
    if (!font || m_caption.empty())
        return;
    const Rect box = CaptionBox(font, screen);
    if (enabled) {
        DrawText(frame, font, box.x, box.y, m_caption, Rgb(0, 0, 0));
    } else {
        // The light copy goes first, one pixel down and right, so that the grey text covers it and
        // only an etched edge shows.
        DrawText(frame, font, box.x + 1, box.y + 1, m_caption, kHighlight);
        DrawText(frame, font, box.x, box.y, m_caption, kGreyText);
    }
}

Rect OptionButton::CaptionBox(const Font* font, Rect screen) const
{
    const int lineHeight = font->LineHeight();
    return { screen.x + kCircleSize + 5, screen.y + (screen.h - lineHeight) / 2, font->Measure(m_caption).width,
        lineHeight };
}

std::vector<PlacedText> OptionButton::PlacedTexts()
{
    const Font* font = FontFor(m_font);
    if (!font || m_caption.empty())
        return {};
    const Rect screen = ScreenRect();
    const Rect box = CaptionBox(font, screen);
    // The room for the caption runs to the control's right edge: with the control at 20, 100 wide,
    // and the caption at 37, it is 83.
    return { Placed(font, m_caption, box.x, box.y, { box.x, screen.y, screen.x + screen.w - box.x, screen.h }) };
}

} // namespace velmora
