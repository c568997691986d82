#pragma once
// One pay-line marker beside the reels: an image control of the main window whose picture is
// switched between the line's "enabled" look (the line is played) and its "disabled" look. The
// marker only refers to the three image controls; the main window owns them.

#include "platform/ImageControl.h"

namespace velmora {

class PayLineMarker {
public:
    ImageControl* Image() const { return m_image; }
    void SetImage(ImageControl* image) { m_image = image; }
    ImageControl* DisabledImage() const { return m_disabledImage; }
    void SetDisabledImage(ImageControl* image) { m_disabledImage = image; }
    ImageControl* EnabledImage() const { return m_enabledImage; }
    void SetEnabledImage(ImageControl* image) { m_enabledImage = image; }

    bool Enabled() const { return m_enabled; }
    // Stores the flag and shows the matching picture (the same picture again when unchanged).
    void SetEnabled(bool enabled);

private:
    void RefreshPicture();

    ImageControl* m_image = nullptr;
    ImageControl* m_disabledImage = nullptr;
    ImageControl* m_enabledImage = nullptr;
    bool m_enabled = false;
};

} // namespace velmora
