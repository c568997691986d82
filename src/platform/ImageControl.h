#pragma once
// Shows a picture; without Stretch it takes the picture's size.

#include "platform/Control.h"
#include "platform/Picture.h"

namespace velmora {

class ImageControl : public Control {
public:
    explicit ImageControl(Control* parent);

    const Picture& GetPicture() const { return m_picture; }
    void SetPicture(const Picture& picture);
    void SetStretch(bool stretch);

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    Picture m_picture;
    bool m_stretch = false;
};

} // namespace velmora
