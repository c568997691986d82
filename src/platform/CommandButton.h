#pragma once
// A push button: a raised button with a caption (Standard), or a picture button (Graphical)
// that shows its Picture, or its DisabledPicture while disabled (the Picture greyed when it has
// none). A button drawn pressed while the mouse is held on it.

#include "platform/Control.h"
#include "platform/Font.h"
#include "platform/Picture.h"

#include <string>
#include <vector>

namespace velmora {

enum class ButtonStyle { Standard, Graphical };

class CommandButton : public Control {
public:
    explicit CommandButton(Control* parent, std::string caption = {}, ButtonStyle style = ButtonStyle::Standard);

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    ButtonStyle Style() const { return m_style; }
    const Picture& GetPicture() const { return m_picture; }
    void SetPicture(const Picture& picture);
    void SetDisabledPicture(const Picture& picture);
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);
    Pixel ForeColor() const { return m_foreColor; }
    void SetForeColor(Pixel colour);
    const FontStyle& GetFont() const { return m_font; }
    void SetFont(FontStyle font);
    // Whether the picture button draws a 3D edge around its picture.
    void SetBorder(bool border);
    // A transparent picture button paints no face of its own: whatever lies under it shows around
    // its picture and through the picture's transparent pixels (rounded corners).
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

    std::vector<PlacedText> PlacedTexts() override;

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;
    void OnPressedChanged(bool pressed) override;

private:
    // Where each line of the caption goes on a button at `screen`: centred across it, and down it
    // as the style places it (a picture button's above `captionBottom`), moved by `shift` while
    // the button is pressed.
    std::vector<Rect> CaptionBoxes(const Font* font, Rect screen, int captionBottom, int shift) const;

    std::string m_caption;
    ButtonStyle m_style;
    Picture m_picture;
    Picture m_disabledPicture;
    Pixel m_backColor = Rgb(212, 208, 200);
    Pixel m_foreColor = Rgb(0, 0, 0);
    FontStyle m_font;
    bool m_border = true;
    bool m_transparent = false;
    bool m_pressed = false;
};

} // namespace velmora
