/*
 * Keeps one marker per pay line, created on first use, and lights the markers of the played lines;
 * Add has to supply a line's images before Show or PlaceMarkers can have a visible effect on it.
 */
#include "scoring/clsPayLines.h"

#include <stdexcept>
#include <string>

namespace velmora {

clsPayLineMarker& clsPayLines::Markers(int PayLine)
{
    if (PayLine < 1 || PayLine > kMarkerCount)
        throw std::out_of_range("pay line " + std::to_string(PayLine) + " has no marker");
    auto& marker = m_markers[std::size_t(PayLine - 1)];
    // A marker made here has no images yet, which is why PlaceMarkers tests for null.
    if (!marker)
        marker = std::make_unique<clsPayLineMarker>();
    return *marker;
}

void clsPayLines::PlaceMarkers()
{
    for (int line = 1; line <= kMarkerCount; ++line) {
        ImageControl* image = Markers(line).imgMe();
        if (image)
            image->Move(0, kMarkerTops[std::size_t(line - 1)]);
    }
}

void clsPayLines::Add(int PayLine, ImageControl& imgTarget, ImageControl& imgEnabled, ImageControl& imgDisabled)
{
    clsPayLineMarker& marker = Markers(PayLine);
    marker.SetImgMe(&imgTarget);
    marker.SetImgEnabled(&imgEnabled);
    marker.SetImgDisabled(&imgDisabled);
}

void clsPayLines::Show(int PayLines)
{
    // With 3 lines played, markers 1 to 3 are enabled and the others disabled.
    for (int line = 1; line <= kMarkerCount; ++line)
        Markers(line).SetEnabled(line <= PayLines);
}

} // namespace velmora
