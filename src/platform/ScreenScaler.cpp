#include "platform/ScreenScaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_HAS_AVX2_PATH 1
#endif

namespace velmora {

namespace {

// (256 - weight) / 256 of `a` and weight / 256 of `b`, rounded, all four channels at once: red
// and blue in one 32-bit sum, alpha and green in the other, with no carry between them.
inline Pixel Mix(Pixel a, Pixel b, std::uint32_t weight)
{
    constexpr std::uint32_t kHalf = 0x00800080u;
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + kHalf) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen
        = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + kHalf) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

#if defined(VELMORA_HAS_AVX2_PATH)
// The processor's 256-bit integer instructions, asked once; the game is built for any x86-64.
const bool kAvx2 = __builtin_cpu_supports("avx2");

// Four pixels of `a` and `b` widened to 16 bits a channel and mixed by keep / 256 and take / 256.
__attribute__((target("avx2"))) inline __m256i Mix4(__m128i a, __m128i b, __m256i keep, __m256i take, __m256i half)
{
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_cvtepu8_epi16(a), keep), _mm256_mullo_epi16(_mm256_cvtepu8_epi16(b), take));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
}

// BlendRow's loop for a frame scaled up, eight screen pixels at a time, from screen pixel `x`
// on: their taps read frame pixels within eight of each other, so one load of eight frame
// pixels and one permutation give all eight first pixels, and the load one pixel on all eight
// second ones. Stops where a group reads further apart or past the row's end. The same sums as
// the plain filter. `keep` and `take` hold each column's weights four times, once a channel.
__attribute__((target("avx2"))) int BlendSpreadAvx2(const Pixel* row, int rowWidth, const std::int32_t* firsts,
    const std::int16_t* keep, const std::int16_t* take, int x, int x0, int x1, Pixel* out)
{
    const __m256i half = _mm256_set1_epi16(128);
    for (; x + 8 <= x1; x += 8) {
        const int base = firsts[x];
        if (firsts[x + 7] - base > 7 || base + 9 > rowWidth)
            break;
        const __m256i index = _mm256_sub_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(firsts + x)), _mm256_set1_epi32(base));
        const __m256i a
            = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base)), index);
        const __m256i b
            = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base + 1)), index);
        const auto* keeps = reinterpret_cast<const __m256i*>(keep + 4 * std::ptrdiff_t(x));
        const auto* takes = reinterpret_cast<const __m256i*>(take + 4 * std::ptrdiff_t(x));
        const __m256i low = Mix4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), _mm256_loadu_si256(keeps),
            _mm256_loadu_si256(takes), half); // 0..3
        const __m256i high = Mix4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1),
            _mm256_loadu_si256(keeps + 1), _mm256_loadu_si256(takes + 1), half); // 4..7
        // packus works per lane: put 0..1 with 4..5 and 2..3 with 6..7, then order the lanes back.
        const __m256i packed = _mm256_packus_epi16(
            _mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x - x0)), packed);
    }
    return x;
}

// BlendRow's SSE2 loop, four screen pixels at a time from screen pixel `x` on: exactly the same sums.
__attribute__((target("avx2"))) int BlendPairsAvx2(const Pixel* row, const std::int32_t* firsts,
    const std::array<std::int16_t, 8>* weights, int x, int x0, int x1, Pixel* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    for (; x + 4 <= x1; x += 4) {
        auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + firsts[x + i])); };
        // Lane 0: screen pixels 0 and 1's pairs, lane 1: 2 and 3's, each pair widened to 16 bits.
        const __m256i pairs01 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(0), pair(1)));
        const __m256i pairs23 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(2), pair(3)));
        __m256i a = _mm256_mullo_epi16(pairs01, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x)));
        __m256i b = _mm256_mullo_epi16(pairs23, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x + 2)));
        a = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, _mm256_srli_si256(a, 8)), half), 8);
        b = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(b, _mm256_srli_si256(b, 8)), half), 8);
        // a holds pixel 0 in the low half of lane 0 and pixel 1 in the low half of lane 1.
        const __m256i ab = _mm256_unpacklo_epi64(a, b); // lane 0: 0, 2; lane 1: 1, 3
        const __m256i packed = _mm256_packus_epi16(ab, zero);
        const __m128i low = _mm256_castsi256_si128(packed);
        const __m128i high = _mm256_extracti128_si256(packed, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x - x0)), _mm_unpacklo_epi32(low, high));
    }
    return x;
}

__attribute__((target("avx2"))) int BlendRowsAvx2(
    const Pixel* upper, const Pixel* lower, std::uint32_t weight, int count, Pixel* out)
{
    const __m256i keep = _mm256_set1_epi16(short(256 - weight));
    const __m256i take = _mm256_set1_epi16(short(weight));
    const __m256i half = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
        const __m256i low = Mix4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), keep, take, half); // 0..3
        const __m256i high
            = Mix4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1), keep, take, half); // 4..7
        // packus works per lane: put 0..1 with 4..5 and 2..3 with 6..7, then order the lanes back.
        const __m256i packed = _mm256_packus_epi16(
            _mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    return i;
}
#endif

} // namespace

ScreenScaler::ScreenScaler(int sourceWidth, int sourceHeight, Rect destination, bool wholeScale)
    : m_sourceWidth(std::max(sourceWidth, 0))
    , m_sourceHeight(std::max(sourceHeight, 0))
    , m_destination(destination)
{
    if (m_sourceWidth == 0 || m_sourceHeight == 0 || destination.IsEmpty()) {
        m_sourceWidth = m_sourceHeight = 0;
        m_destination = {};
        return;
    }
    m_columns = Taps(m_sourceWidth, destination.w, wholeScale);
    m_rows = Taps(m_sourceHeight, destination.h, wholeScale);
    m_columnWeights.reserve(m_columns.size());
    m_columnFirst.reserve(m_columns.size());
    m_columnKeep.reserve(4 * m_columns.size());
    m_columnTake.reserve(4 * m_columns.size());
    m_plainColumns = true;
    for (const Tap& tap : m_columns) {
        m_columnFirst.push_back(tap.first);
        m_plainColumns = m_plainColumns && (tap.weight == 0 || tap.weight == 256);
        const auto keep = std::int16_t(256 - tap.weight);
        const auto take = std::int16_t(tap.weight);
        m_columnWeights.push_back({ keep, keep, keep, keep, take, take, take, take });
        m_columnKeep.insert(m_columnKeep.end(), 4, keep);
        m_columnTake.insert(m_columnTake.end(), 4, take);
    }
    m_upper.resize(std::size_t(destination.w));
    m_lower.resize(std::size_t(destination.w));
}

std::vector<ScreenScaler::Tap> ScreenScaler::Taps(int sourceLength, int destinationLength, bool whole)
{
    std::vector<Tap> taps(static_cast<std::size_t>(destinationLength));
    const long long twice = 2LL * destinationLength;
    for (int i = 0; i < destinationLength; ++i) {
        int pixel = 0;
        std::uint32_t weight = 0;
        if (whole) {
            pixel = int((long long)i * sourceLength / destinationLength);
        } else {
            // The screen pixel's centre in frame pixels, measured from the first pixel's centre:
            // (i + 0.5) * source / destination - 0.5, kept as a fraction over 2 * destination.
            const long long position = (2LL * i + 1) * sourceLength - destinationLength;
            if (position > 0) {
                pixel = int(std::min<long long>(position / twice, sourceLength - 1));
                if (pixel < sourceLength - 1)
                    weight = std::uint32_t((position % twice) * 256 / twice);
            }
        }
        // Every tap reads a pixel and its right (or lower) neighbour: the last pixel is read as
        // the second of the last pair, at full weight.
        if (pixel == sourceLength - 1 && sourceLength > 1)
            taps[std::size_t(i)] = { pixel - 1, 256 };
        else
            taps[std::size_t(i)] = { pixel, weight };
    }
    return taps;
}

void ScreenScaler::Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last)
{
    // What a tap reads: `first` unless its weight is 256, and `first + 1` unless it is 0. Both
    // only grow along the screen, so the taps that read [from, to) are one run.
    auto lowest = [](const Tap& t) { return t.weight == 256 ? t.first + 1 : t.first; };
    auto highest = [](const Tap& t) { return t.weight == 0 ? t.first : t.first + 1; };
    const auto begin = std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return highest(t) < from; });
    const auto end = std::partition_point(begin, taps.end(), [&](const Tap& t) { return lowest(t) < to; });
    first = int(begin - taps.begin());
    last = int(end - taps.begin());
}

Rect ScreenScaler::Affected(Rect changed) const
{
    changed = Intersect(changed, { 0, 0, m_sourceWidth, m_sourceHeight });
    if (changed.IsEmpty() || m_destination.IsEmpty())
        return {};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Reach(m_columns, changed.x, changed.x + changed.w, x0, x1);
    Reach(m_rows, changed.y, changed.y + changed.h, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return {};
    return { m_destination.x + x0, m_destination.y + y0, x1 - x0, y1 - y0 };
}

void ScreenScaler::BlendRow(const Surface& frame, int sourceRow, int x0, int x1, Pixel* out) const
{
    const Pixel* row = frame.Row(sourceRow);
    const Tap* taps = m_columns.data();
    int x = x0;
    if (m_sourceWidth == 1) {
        std::fill(out, out + (x1 - x0), row[0]);
        return;
    }
    if (m_plainColumns) {
        // Every screen pixel is one frame pixel (a whole factor): repeated, nothing blended.
        for (; x < x1; ++x)
            out[x - x0] = row[taps[x].first + (taps[x].weight == 256 ? 1 : 0)];
        return;
    }
#if defined(VELMORA_HAS_AVX2_PATH)
    if (kAvx2) {
        x = BlendSpreadAvx2(
            row, m_sourceWidth, m_columnFirst.data(), m_columnKeep.data(), m_columnTake.data(), x, x0, x1, out);
        x = BlendPairsAvx2(row, m_columnFirst.data(), m_columnWeights.data(), x, x0, x1, out);
    }
#endif
#if defined(__SSE2__)
    // Two screen pixels at a time: each one's pair of frame pixels widened to 16 bits a
    // channel, weighted, and the two halves of the pair added.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const auto* weights = reinterpret_cast<const __m128i*>(m_columnWeights.data());
    for (; x + 2 <= x1; x += 2) {
        const __m128i pair0
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[x].first)), zero);
        const __m128i pair1
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[x + 1].first)), zero);
        __m128i p0 = _mm_mullo_epi16(pair0, _mm_loadu_si128(weights + x));
        __m128i p1 = _mm_mullo_epi16(pair1, _mm_loadu_si128(weights + x + 1));
        p0 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p0, _mm_srli_si128(p0, 8)), half), 8);
        p1 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p1, _mm_srli_si128(p1, 8)), half), 8);
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(out + (x - x0)), _mm_packus_epi16(_mm_unpacklo_epi64(p0, p1), zero));
    }
#endif
    for (; x < x1; ++x) {
        const Tap& tap = taps[x];
        out[x - x0] = Mix(row[tap.first], row[tap.first + 1], tap.weight);
    }
}

void ScreenScaler::BlendRows(const Pixel* upper, const Pixel* lower, std::uint32_t weight, int count, Pixel* out)
{
    int i = 0;
#if defined(VELMORA_HAS_AVX2_PATH)
    if (kAvx2)
        i = BlendRowsAvx2(upper, lower, weight, count, out);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(short(256 - weight));
    const __m128i take = _mm_set1_epi16(short(weight));
    const __m128i half = _mm_set1_epi16(128);
    auto mix = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = Mix(upper[i], lower[i], weight);
}

void ScreenScaler::Scale(const Surface& frame, Rect area, Pixel* screen, int screenPitch)
{
    area = Intersect(area, m_destination);
    if (area.IsEmpty() || frame.Width() != m_sourceWidth || frame.Height() != m_sourceHeight)
        return;
    const int x0 = area.x - m_destination.x;
    const int x1 = x0 + area.w;
    const int y0 = area.y - m_destination.y;
    const int y1 = y0 + area.h;
    // Frame rows already blended across, in m_upper and m_lower (-1: none).
    int upperRow = -1;
    int lowerRow = -1;
    for (int y = y0; y < y1; ++y) {
        const Tap& tap = m_rows[std::size_t(y)];
        const int second = m_sourceHeight > 1 ? tap.first + 1 : tap.first;
        if (upperRow != tap.first) {
            if (lowerRow == tap.first) {
                std::swap(m_upper, m_lower);
                std::swap(upperRow, lowerRow);
            } else {
                BlendRow(frame, tap.first, x0, x1, m_upper.data());
                upperRow = tap.first;
            }
        }
        if (tap.weight != 0 && lowerRow != second) {
            BlendRow(frame, second, x0, x1, m_lower.data());
            lowerRow = second;
        }
        Pixel* out = screen + std::ptrdiff_t(area.y + y - y0) * screenPitch + area.x;
        if (tap.weight == 0)
            std::memcpy(out, m_upper.data(), std::size_t(area.w) * sizeof(Pixel));
        else if (tap.weight == 256)
            std::memcpy(out, m_lower.data(), std::size_t(area.w) * sizeof(Pixel));
        else
            BlendRows(m_upper.data(), m_lower.data(), tap.weight, area.w, out);
    }
}

} // namespace velmora
