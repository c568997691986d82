#pragma once
// A radio button. Option buttons with the same parent form one group: selecting one clears
// the others. A click selects it and then runs onClick.

#include "platform/Control.h"
#include "platform/Font.h"

#include <string>
#include <vector>

namespace velmora {

class OptionButton : public Control {
public:
    explicit OptionButton(Control* parent, std::string caption = {});

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    bool Value() const { return m_value; }
    // Selecting clears the other option buttons of the group; it does not run onClick.
    void SetValue(bool value);
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);

    // Selects this button, then runs onClick.
    void PerformClick() override;

    std::vector<PlacedText> PlacedTexts() override;

    // The circle's size; the caption begins a little right of it.
    static constexpr int kCircleSize = 12;

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    // Where the caption goes on a button at `screen`: right of the circle, centred down it.
    Rect CaptionBox(const Font* font, Rect screen) const;

    std::string m_caption;
    bool m_value = false;
    Pixel m_backColor = Rgb(212, 208, 200);
    FontStyle m_font;
};

} // namespace velmora
