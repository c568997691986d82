#pragma once
// One pay-line marker beside the reels: an image control of the main window whose picture is
// switched between the line's "enabled" look (the line is played) and its "disabled" look. The
// marker only refers to the three image controls; the main window owns them.

#include "platform/ImageControl.h"

namespace velmora {

class clsPayLineMarker {
public:
    ImageControl* imgMe() const { return m_imgMe; }
    void SetImgMe(ImageControl* image) { m_imgMe = image; }
    ImageControl* imgDisabled() const { return m_imgDisabled; }
    void SetImgDisabled(ImageControl* image) { m_imgDisabled = image; }
    ImageControl* imgEnabled() const { return m_imgEnabled; }
    void SetImgEnabled(ImageControl* image) { m_imgEnabled = image; }

    bool Enabled() const { return m_enabled; }
    // Stores the flag and shows the matching picture (the same picture again when unchanged).
    void SetEnabled(bool enabled);

private:
    void RefreshPicture();

    ImageControl* m_imgMe = nullptr;
    ImageControl* m_imgDisabled = nullptr;
    ImageControl* m_imgEnabled = nullptr;
    bool m_enabled = false;
};

} // namespace velmora
