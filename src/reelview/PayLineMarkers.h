#pragma once
// The nine pay-line markers: placed in their fixed slots beside the reels and switched so that
// the markers of the played lines show their enabled picture and the others their disabled one.

#include "reelview/PayLineMarker.h"

#include <array>
#include <memory>

namespace velmora {

class PayLineMarkers {
public:
    static constexpr int kMarkerCount = 9;

    // Top of each pay line's marker in the game container, lines 1..9 at [0..8]: slots 43 pixels
    // apart from 108 to 452, holding from the top lines 2, 4, 6, 9, 1, 8, 7, 5, 3.
    static constexpr std::array<int, kMarkerCount> kMarkerTops { 280, 108, 452, 151, 409, 194, 366, 323, 237 };

    // Moves every marker to left 0 and its line's top.
    void PlaceMarkers();

    // Gives pay line `line` (1..9) its marker image and the two controls that hold its pictures.
    void Add(int line, ImageControl& marker, ImageControl& enabledImage, ImageControl& disabledImage);

    // Enables markers 1..linesPlayed and disables linesPlayed + 1..9, in that order.
    void Show(int linesPlayed);

    // Marker of pay line 1..9 (created on first use).
    PayLineMarker& Marker(int line);

private:
    std::array<std::unique_ptr<PayLineMarker>, kMarkerCount> m_markers;
};

} // namespace velmora
