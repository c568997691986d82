/*
 * Keeps the markers in an array indexed by line minus one and reaches them through Marker, which
 * creates them on demand. Add only stores pointers to the controls; Show has to follow it for the
 * picture to match.
 */
#include "reelview/PayLineMarkers.h"

#include <stdexcept>
#include <string>

namespace velmora {

PayLineMarker& PayLineMarkers::Marker(int line)
{
    if (line < 1 || line > kMarkerCount)
        throw std::out_of_range("pay line " + std::to_string(line) + " has no marker");
    auto& marker = m_markers[std::size_t(line - 1)];
    if (!marker)
        marker = std::make_unique<PayLineMarker>();
    return *marker;
}

void PayLineMarkers::PlaceMarkers()
{
    for (int line = 1; line <= kMarkerCount; ++line) {
        // Null until Add has run for this line, so markers added later need another call.
        ImageControl* image = Marker(line).Image();
        if (image)
            image->Move(0, kMarkerTops[std::size_t(line - 1)]);
    }
}

void PayLineMarkers::Add(int line, ImageControl& marker, ImageControl& enabledImage, ImageControl& disabledImage)
{
    PayLineMarker& slot = Marker(line);
    slot.SetImage(&marker);
    slot.SetEnabledImage(&enabledImage);
    slot.SetDisabledImage(&disabledImage);
}

void PayLineMarkers::Show(int linesPlayed)
{
    // Show(0) disables all nine; 9 or more enables all.
    for (int line = 1; line <= kMarkerCount; ++line)
        Marker(line).SetEnabled(line <= linesPlayed);
}

} // namespace velmora
