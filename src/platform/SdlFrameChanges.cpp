#include "platform/SdlFrameChanges.h"

#include <cstring>

namespace velmora {

namespace {

// Copies the part `area` of `from` into `into` (both the same size) and returns the bounds of
// the pixels that differed.
Rect CopyDifferences(Surface& into, const Surface& from, Rect area)
{
    int left = area.x + area.w;
    int right = area.x - 1;
    int top = -1;
    int bottom = -1;
    const std::size_t rowBytes = std::size_t(area.w) * sizeof(Pixel);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Pixel* source = from.Row(y) + area.x;
        Pixel* target = into.Row(y) + area.x;
        if (std::memcmp(source, target, rowBytes) == 0)
            continue;
        // Only the columns outside the bounds found so far need a look.
        for (int i = 0; i < left - area.x; ++i) {
            if (source[i] != target[i]) {
                left = area.x + i;
                break;
            }
        }
        for (int i = area.w - 1; i > right - area.x; --i) {
            if (source[i] != target[i]) {
                right = area.x + i;
                break;
            }
        }
        std::memcpy(target, source, rowBytes);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace

Rect TakeChanges(Surface& shown, const Surface& frame, Rect changed)
{
    if (frame.Empty())
        return {};
    const Rect whole { 0, 0, frame.Width(), frame.Height() };
    if (shown.Width() != frame.Width() || shown.Height() != frame.Height()) {
        shown = frame;
        shown.ResetClip();
        return whole;
    }
    changed = Intersect(changed, whole);
    if (changed.IsEmpty())
        return {};
    return CopyDifferences(shown, frame, changed);
}

} // namespace velmora
