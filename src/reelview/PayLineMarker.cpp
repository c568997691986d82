#include "reelview/PayLineMarker.h"

namespace velmora {

void PayLineMarker::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    RefreshPicture();
}

void PayLineMarker::RefreshPicture()
{
    // A marker not yet given its controls has nothing to show.
    ImageControl* source = m_enabled ? m_enabledImage : m_disabledImage;
    if (!m_image || !source)
        return;
    m_image->SetPicture(source->GetPicture());
}

} // namespace velmora
