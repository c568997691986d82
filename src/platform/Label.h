#pragma once
// A line of text. With AutoSize the label takes the size of its text: a left-aligned label keeps
// its left edge, a right-aligned one its right edge, a centred one its centre.

#include "platform/Control.h"
#include "platform/Font.h"

#include <string>

namespace velmora {

enum class Alignment { Left, Right, Center };

class Label : public Control {
public:
    explicit Label(Control* parent, std::string caption = {});

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    const FontStyle& GetFont() const { return m_font; }
    void SetFont(FontStyle font);
    Pixel ForeColor() const { return m_foreColor; }
    void SetForeColor(Pixel colour);
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    Alignment GetAlignment() const { return m_alignment; }
    void SetAlignment(Alignment alignment);
    void SetAutoSize(bool autoSize);

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    void FitToText();
    std::string m_caption;
    FontStyle m_font;
    Pixel m_foreColor = Rgb(0, 0, 0);
    Pixel m_backColor = Rgb(212, 208, 200);
    bool m_transparent = false;
    Alignment m_alignment = Alignment::Left;
    bool m_autoSize = false;
};

} // namespace velmora
