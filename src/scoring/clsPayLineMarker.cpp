#include "scoring/clsPayLineMarker.h"

namespace velmora {

void clsPayLineMarker::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    RefreshPicture();
}

void clsPayLineMarker::RefreshPicture()
{
    // A marker not yet given its controls has nothing to show.
    ImageControl* source = m_enabled ? m_imgEnabled : m_imgDisabled;
    if (!m_imgMe || !source)
        return;
    m_imgMe->SetPicture(source->GetPicture());
}

} // namespace velmora
