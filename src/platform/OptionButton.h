#pragma once
// A radio button. Option buttons with the same parent form one group: selecting one clears
// the others. A click selects it and then runs onClick.

#include "platform/Control.h"
#include "platform/Font.h"

#include <string>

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

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    std::string m_caption;
    bool m_value = false;
    Pixel m_backColor = Rgb(212, 208, 200);
    FontStyle m_font;
};

} // namespace velmora
