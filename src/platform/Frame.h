#pragma once
// A group box with a caption in its etched border. Disabling a frame disables every control
// inside it; hiding it hides them.

#include "platform/Control.h"
#include "platform/Font.h"

#include <string>
#include <vector>

namespace velmora {

class Frame : public Control {
public:
    explicit Frame(Control* parent, std::string caption = {});

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);

    std::vector<PlacedText> PlacedTexts() override;

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    static constexpr int kCaptionInset = 8; // from the left edge to the caption

    std::string m_caption;
    Pixel m_backColor = Rgb(212, 208, 200);
    FontStyle m_font;
};

} // namespace velmora
