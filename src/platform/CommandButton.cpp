/*
 * Draws a push button, either with a centred caption or with a picture above its caption, in
 * normal, pressed and disabled looks. The setters store a value and invalidate, and PaintSelf
 * later reads the stored state to choose face, picture, edge and text colours. CaptionBoxes lays
 * out the caption for both PaintSelf and PlacedTexts, so the reported text positions follow the
 * same layout as the drawn ones.
 */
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
            // The weights add up to 100, so the result stays within 0 to 255.
            const int luminance = (RedOf(p) * 30 + GreenOf(p) * 59 + BlueOf(p) * 11) / 100;
            // One third the picture's brightness and two thirds light grey: black becomes 128 and
            // white 213, which leaves the picture faint but readable.
            const int v = (luminance + 2 * 192) / 3;
            // The alpha byte is kept, so transparent corners stay transparent in the grey copy.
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
    // Setting an empty picture here brings back the greyed copy of the normal one.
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
    // A button disabled while held down is drawn raised, although m_pressed may still be set.
    const bool pressed = m_pressed && enabled;
    const int shift = pressed ? 1 : 0;
    const Font* font = FontFor(m_font);

    // The transparent flag counts for a picture button only; a standard button fills its face
    // regardless.
    if (!(m_transparent && m_style == ButtonStyle::Graphical))
        frame.FillRect(screen, m_backColor);
    int captionBottom = screen.y + screen.h;

    if (m_style == ButtonStyle::Graphical) {
        // Declared outside the branches because `picture` may point to it until the Blit below.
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
        // The caption ends 3 pixels above the bottom edge, and the fourth pixel separates it from
        // the picture area. With a height of 60 and one line of 13, the picture is centred in the
        // upper 43.
        if (!m_caption.empty() && font)
            pictureAreaHeight -= MeasureText(font, m_caption).height + 4;
        if (picture) {
            // A picture wider than the button gets a negative offset and overhangs both sides
            // equally.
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
    // These views point into m_caption, and CaptionBoxes splits the same string, so line i belongs
    // to box i.
    const auto lines = SplitLines(m_caption);
    const std::vector<Rect> boxes = CaptionBoxes(font, screen, captionBottom, shift);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (enabled) {
            DrawText(frame, font, boxes[i].x, boxes[i].y, lines[i], m_foreColor);
        } else {
            // The classic engraved look of a disabled caption.
            DrawText(frame, font, boxes[i].x + 1, boxes[i].y + 1, lines[i], kHighlight);
            // Drawn second, so the grey letters lie over the highlight that shows one pixel below
            // and to the right.
            DrawText(frame, font, boxes[i].x, boxes[i].y, lines[i], kGreyText);
        }
    }
}

std::vector<Rect> CommandButton::CaptionBoxes(const Font* font, Rect screen, int captionBottom, int shift) const
{
    const auto lines = SplitLines(m_caption);
    const int lineHeight = font->LineHeight();
    const int textHeight = int(lines.size()) * lineHeight;
    // A picture button's caption grows upwards from captionBottom as lines are added. A standard
    // button ignores captionBottom: two lines of 13 on a height of 39 start 6 pixels down.
    int y = m_style == ButtonStyle::Graphical ? captionBottom - textHeight : screen.y + (screen.h - textHeight) / 2;
    y += shift;
    std::vector<Rect> boxes;
    for (std::string_view line : lines) {
        const int width = font->Measure(line).width;
        boxes.push_back({ screen.x + (screen.w - width) / 2 + shift, y, width, lineHeight });
        y += lineHeight;
    }
    return boxes;
}

std::vector<PlacedText> CommandButton::PlacedTexts()
{
    const Font* font = FontFor(m_font);
    // The font is also null while the button belongs to no window, since FontFor gets it through
    // the event loop.
    if (m_caption.empty() || !font)
        return {};
    const Rect screen = ScreenRect();
    const bool graphical = m_style == ButtonStyle::Graphical;
    // Must agree with the captionBottom that PaintSelf uses, or the reported positions drift from
    // the painted ones.
    const int captionBottom = graphical ? screen.y + screen.h - 3 : screen.y + screen.h;
    // Inside the raised edge, where the button has one.
    const int edge = !graphical || m_border ? 2 : 0;
    const Rect room { screen.x + edge, screen.y + edge, screen.w - 2 * edge, screen.h - 2 * edge };
    const auto lines = SplitLines(m_caption);
    // A shift of 0 reports the resting position, even while the button is held down.
    const std::vector<Rect> boxes = CaptionBoxes(font, screen, captionBottom, 0);
    std::vector<PlacedText> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line is left out of the result but still has its box, which keeps the lines
        // after it at the right height.
        if (!lines[i].empty())
            texts.push_back(Placed(font, lines[i], boxes[i].x, boxes[i].y, room));
    }
    return texts;
}

} // namespace velmora
