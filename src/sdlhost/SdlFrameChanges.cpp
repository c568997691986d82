#include "sdlhost/SdlFrameChanges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

// The runs of indices 0..count-1 that are `marked`, as [first, last) pairs; runs fewer than
// `gap` unmarked indices apart are one.
template<typename Marked> std::vector<std::pair<int, int>> Runs(int count, int gap, Marked marked)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < count; ++i) {
        if (!marked(i))
            continue;
        if (!runs.empty() && i - runs.back().second < gap)
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    return runs;
}

// Bit i set where a[i] and b[i] differ, for the first `count` (at most 64) pixels.
std::uint64_t DifferingPixels(const Pixel* a, const Pixel* b, int count)
{
    std::uint64_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i equal = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        bits |= std::uint64_t(~_mm_movemask_ps(_mm_castsi128_ps(equal)) & 0xF) << i;
    }
#endif
    for (; i < count; ++i)
        bits |= std::uint64_t(a[i] != b[i]) << i;
    return bits;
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

    // One pass over the area: for each row that differs, which of its pixels differ (a bit
    // each), copied over at once; and which columns differ in any row.
    const std::size_t rowBytes = std::size_t(area.w) * sizeof(Pixel);
    const int words = (area.w + 63) / 64;
    std::vector<int> rows;
    std::vector<std::uint64_t> rowBits;
    std::vector<std::uint64_t> columnBits(std::size_t(words), 0);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Pixel* source = frame.Row(y) + area.x;
        Pixel* target = shown.Row(y) + area.x;
        if (std::memcmp(source, target, rowBytes) == 0)
            continue;
        rows.push_back(y);
        for (int word = 0; word < words; ++word) {
            const std::uint64_t bits
                = DifferingPixels(source + word * 64, target + word * 64, std::min(64, area.w - word * 64));
            rowBits.push_back(bits);
            columnBits[std::size_t(word)] |= bits;
        }
        std::memcpy(target, source, rowBytes);
    }
    if (rows.empty())
        return {};

    auto columnChanged = [&](int i) { return (columnBits[std::size_t(i / 64)] >> (i % 64) & 1u) != 0; };
    std::vector<Rect> parts;
    for (const auto& run : Runs(area.w, kChangeColumnGap, columnChanged)) {
        // Named copies rather than a structured binding: clang 14 lets no lambda capture one.
        const int first = run.first;
        const int last = run.second;
        // Whether listed row k differs inside columns [first, last).
        auto rowChanged = [&](int k) {
            const std::uint64_t* bits = rowBits.data() + std::size_t(k) * std::size_t(words);
            for (int word = first / 64; word <= (last - 1) / 64; ++word) {
                std::uint64_t mask = ~std::uint64_t(0);
                if (word == first / 64)
                    mask &= ~std::uint64_t(0) << (first % 64);
                if (word == (last - 1) / 64 && last % 64 != 0)
                    mask &= ~(~std::uint64_t(0) << (last % 64));
                if ((bits[word] & mask) != 0)
                    return true;
            }
            return false;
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
    return parts;
}

} // namespace velmora
