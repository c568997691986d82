#pragma once
// Scales the game's frame to its place on the real screen when no graphics card does it:
// bilinear filtering, or plain pixel repetition at a whole factor (the look of the accelerated
// path). Any part can be scaled on its own: every screen pixel depends only on its position
// and the frame, so scaling a changed part gives exactly what scaling the whole frame gives there.

#include "platform/Surface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

class ScreenScaler {
public:
    ScreenScaler() = default;
    // A frame of `sourceWidth` x `sourceHeight` shown in `destination` (screen pixels).
    ScreenScaler(int sourceWidth, int sourceHeight, Rect destination, bool wholeScale);

    int SourceWidth() const { return m_sourceWidth; }
    int SourceHeight() const { return m_sourceHeight; }
    Rect Destination() const { return m_destination; }

    // The screen pixels that read any frame pixel inside `changed` (frame coordinates).
    Rect Affected(Rect changed) const;

    // Writes the screen pixels of `area` (screen coordinates, cut to Destination()) into the
    // screen memory `screen`, whose rows are `screenPitch` pixels apart. `frame` must have the
    // source size.
    void Scale(const Surface& frame, Rect area, Pixel* screen, int screenPitch);

private:
    // For one screen column (or row): the frame pixels `first` and `first + 1` it blends, and
    // the weight of the second in 1/256 (0 or 256: one of them alone). A frame one pixel wide
    // or high has only `first` = 0 with weight 0.
    struct Tap {
        int first;
        std::uint32_t weight;
    };
    static std::vector<Tap> Taps(int sourceLength, int destinationLength, bool whole);
    // The screen pixels [first, last) whose taps read frame pixels inside [from, to).
    static void Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last);
    void BlendRow(const Surface& frame, int sourceRow, int x0, int x1, Pixel* out) const;
    static void BlendRows(const Pixel* upper, const Pixel* lower, std::uint32_t weight, int count, Pixel* out);

    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    Rect m_destination;
    std::vector<Tap> m_columns;
    // Per column, the weights of its pair of frame pixels laid out as the blend wants them: the
    // first pixel's four channels, then the second's, in 1/256.
    std::vector<std::array<std::int16_t, 8>> m_columnWeights;
    // Per column, its tap's first frame pixel again, as the 256-bit loops read it, and the two
    // weights four times each (once a channel).
    std::vector<std::int32_t> m_columnFirst;
    std::vector<std::int16_t> m_columnKeep;
    std::vector<std::int16_t> m_columnTake;
    // Every column reads one frame pixel alone (a whole factor): pixels are repeated.
    bool m_plainColumns = false;
    std::vector<Tap> m_rows;
    // Frame rows blended across, kept between screen rows that read the same frame row.
    std::vector<Pixel> m_upper;
    std::vector<Pixel> m_lower;
};

} // namespace velmora
