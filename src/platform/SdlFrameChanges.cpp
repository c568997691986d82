#include "platform/SdlFrameChanges.h"

#include <cstdint>
#include <cstring>

namespace velmora {

namespace {

// The runs of indices 0..count-1 that are `marked`, as [first, last) pairs; runs fewer than
// `gap` unmarked indices apart are one.
template <typename Marked>
std::vector<std::pair<int, int>> Runs(int count, int gap, Marked marked)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < count; ++i) {
        if (!marked(i))
            continue;
        if (!runs.empty() && i - runs.back().second < gap)
            runs.back().second = i + 1;
        else
            runs.push_back({ i, i + 1 });
    }
    return runs;
}

} // namespace

std::vector<Rect> TakeChanges(Surface& shown, const Surface& frame, Rect changed)
{
    if (frame.Empty())
        return {};
    const Rect whole { 0, 0, frame.Width(), frame.Height() };
    if (shown.Width() != frame.Width() || shown.Height() != frame.Height()) {
        shown = frame;
        shown.ResetClip();
        return { whole };
    }
    const Rect area = Intersect(changed, whole);
    if (area.IsEmpty())
        return {};

    // The rows that differ, and every bit that differs in each column of them.
    const std::size_t rowBytes = std::size_t(area.w) * sizeof(Pixel);
    std::vector<int> rows;
    std::vector<std::uint32_t> columnBits(std::size_t(area.w), 0);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Pixel* source = frame.Row(y) + area.x;
        const Pixel* target = shown.Row(y) + area.x;
        if (std::memcmp(source, target, rowBytes) == 0)
            continue;
        rows.push_back(y);
        std::uint32_t* bits = columnBits.data();
        for (int i = 0; i < area.w; ++i)
            bits[i] |= source[i] ^ target[i];
    }
    if (rows.empty())
        return {};

    std::vector<Rect> parts;
    for (const auto& [first, last] : Runs(area.w, kChangeColumnGap, [&](int i) { return columnBits[std::size_t(i)] != 0; })) {
        const std::size_t spanBytes = std::size_t(last - first) * sizeof(Pixel);
        auto rowChanged = [&](int k) {
            const int y = rows[std::size_t(k)];
            return std::memcmp(frame.Row(y) + area.x + first, shown.Row(y) + area.x + first, spanBytes) != 0;
        };
        // Runs over the list of differing rows: rows between two listed ones did not change,
        // so a run is split where the listed rows lie kChangeRowGap or more apart.
        int runStart = -1;
        int runEnd = -1;
        for (int k = 0; k < int(rows.size()); ++k) {
            if (!rowChanged(k))
                continue;
            const int y = rows[std::size_t(k)];
            if (runStart >= 0 && y - runEnd >= kChangeRowGap) {
                parts.push_back({ area.x + first, runStart, last - first, runEnd - runStart });
                runStart = -1;
            }
            if (runStart < 0)
                runStart = y;
            runEnd = y + 1;
        }
        if (runStart >= 0)
            parts.push_back({ area.x + first, runStart, last - first, runEnd - runStart });
    }
    for (int y : rows)
        std::memcpy(shown.Row(y) + area.x, frame.Row(y) + area.x, rowBytes);
    return parts;
}

} // namespace velmora
