#include "platform/CommandButton.h"

namespace velmora {

namespace {

// The washed-out grey look of a picture button that has no picture of its own for disabled.
Surface Greyed(const Surface& picture)
{
    Surface grey(picture.Width(), picture.Height(), 0);
    for (int y = 0; y < picture.Height(); ++y) {
        const Pixel* in = picture.Row(y);
        Pixel* out = grey.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const Pixel p = in[x];
            const int luminance = (RedOf(p) * 30 + GreenOf(p) * 59 + BlueOf(p) * 11) / 100;
            const int v = (luminance + 2 * 192) / 3;
            out[x] = (p & 0xFF000000u) | (Pixel(v) << 16) | (Pixel(v) << 8) | Pixel(v);
        }
    }
    return grey;
}

} // namespace

CommandButton::CommandButton(Control* parent, std::string caption, ButtonStyle style)
    : Control(parent)
    , m_caption(std::move(caption))
    , m_style(style)
{
}

void CommandButton::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    Invalidate();
}

void CommandButton::SetPicture(const Picture& picture)
{
    m_picture = picture;
    Invalidate();
}

void CommandButton::SetDisabledPicture(const Picture& picture)
{
    m_disabledPicture = picture;
    Invalidate();
}

void CommandButton::SetBackColor(Pixel colour)
{
    m_backColor = colour;
    Invalidate();
}

void CommandButton::SetForeColor(Pixel colour)
{
    m_foreColor = colour;
    Invalidate();
}

void CommandButton::SetFont(FontStyle font)
{
    m_font = font;
    Invalidate();
}

void CommandButton::SetBorder(bool border)
{
    m_border = border;
    Invalidate();
}

void CommandButton::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    Invalidate();
}

void CommandButton::OnPressedChanged(bool pressed)
{
    m_pressed = pressed;
    Invalidate();
}

void CommandButton::PaintSelf(Surface& frame, Rect screen, Rect)
{
    const bool enabled = EnabledOnScreen();
    const bool pressed = m_pressed && enabled;
    const int shift = pressed ? 1 : 0;
    const Font* font = FontFor(m_font);

    if (!(m_transparent && m_style == ButtonStyle::Graphical))
        frame.FillRect(screen, m_backColor);
    int captionBottom = screen.y + screen.h;

    if (m_style == ButtonStyle::Graphical) {
        Surface greyed;
        const Surface* picture = nullptr;
        if (!enabled && !m_disabledPicture.Empty()) {
            picture = &m_disabledPicture.Pixels();
        } else if (!m_picture.Empty()) {
            picture = &m_picture.Pixels();
            if (!enabled) {
                greyed = Greyed(*picture);
                picture = &greyed;
            }
        }
        int pictureAreaHeight = screen.h;
        if (!m_caption.empty() && font)
            pictureAreaHeight -= MeasureText(font, m_caption).height + 4;
        if (picture) {
            const int x = screen.x + (screen.w - picture->Width()) / 2 + shift;
            const int y = screen.y + (pictureAreaHeight - picture->Height()) / 2 + shift;
            frame.Blit(*picture, { 0, 0, picture->Width(), picture->Height() }, x, y, Blend::SourceOver);
        }
        if (m_border)
            DrawEdge(frame, screen, pressed ? Edge::SunkenButton : Edge::RaisedButton);
        captionBottom = screen.y + screen.h - 3;
    } else {
        DrawEdge(frame, screen, pressed ? Edge::SunkenButton : Edge::RaisedButton);
    }

    if (m_caption.empty() || !font)
        return;
    const auto lines = SplitLines(m_caption);
    const int lineHeight = font->LineHeight();
    const int textHeight = int(lines.size()) * lineHeight;
    int y = m_style == ButtonStyle::Graphical ? captionBottom - textHeight : screen.y + (screen.h - textHeight) / 2;
    y += shift;
    for (std::string_view line : lines) {
        const int x = screen.x + (screen.w - font->Measure(line).width) / 2 + shift;
        if (enabled) {
            DrawText(frame, font, x, y, line, m_foreColor);
        } else {
            // The classic engraved look of a disabled caption.
            DrawText(frame, font, x + 1, y + 1, line, kHighlight);
            DrawText(frame, font, x, y, line, kGreyText);
        }
        y += lineHeight;
    }
}

} // namespace velmora
