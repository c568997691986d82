#pragma once
// A line of text, or several. With AutoSize the label takes the size of its text: a left-aligned
// label keeps its left edge, a right-aligned one its right edge, a centred one its centre.
// Without it the text keeps to the label's box, as far as the label is told how: broken at spaces
// into more lines (WordWrap), or drawn in a smaller size of its font (ShrinkToFit) when it would
// be wider than the box. Either way the caption stays what it was set to.

#include "platform/Control.h"
#include "platform/Font.h"

#include <string>
#include <vector>

namespace velmora {

enum class Alignment { Left, Right, Center };

// What a label does with a text wider than its box (a label without AutoSize).
enum class TextFitting {
    None,        // drawn as it is: what does not fit is cut off
    WordWrap,    // broken at spaces into as many lines as it takes
    ShrinkToFit, // drawn in the largest size of the font, down to a floor, in which it fits
};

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
    TextFitting Fitting() const { return m_fitting; }
    void SetFitting(TextFitting fitting);

    // The font the caption is drawn in now: the label's own, or with ShrinkToFit a smaller size
    // of it when the caption needs one.
    FontStyle DrawnFont();

    std::vector<PlacedText> PlacedTexts() override;
    std::vector<Rect> PaintedAreas() override;

    // The smallest size ShrinkToFit goes down to, and its steps (a pixel at 96 dots per inch).
    static constexpr double kSmallestPoints = 5.25;
    static constexpr double kShrinkStep = 0.75;

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    // The lines as drawn, in the font they are drawn in.
    struct Layout {
        const Font* font = nullptr;
        std::vector<std::string> lines;
    };
    Layout LayOut();
    // Where each line of `layout` goes inside `screen`.
    std::vector<Rect> LineBoxes(const Layout& layout, Rect screen) const;
    void FitToText();
    std::string m_caption;
    FontStyle m_font;
    Pixel m_foreColor = Rgb(0, 0, 0);
    Pixel m_backColor = Rgb(212, 208, 200);
    bool m_transparent = false;
    Alignment m_alignment = Alignment::Left;
    bool m_autoSize = false;
    TextFitting m_fitting = TextFitting::None;
};

} // namespace velmora
