/*
 * Draws into a row-major array of 32-bit pixels: plain fills, copies, scaled copies, lines and
 * rectangle outlines. The state the drawing methods share is the clip rectangle, which Resize and
 * SetClip keep inside the pixel array; each drawing method first cuts its work down to that clip
 * and then writes through Row, which checks nothing itself. Coordinates are widened to 64 bits for
 * the cutting and narrowed to int once the result is known to fit. Scaled copies fall back to the
 * plain copy when the sizes match, and both go through a temporary surface where reading and
 * writing the same pixels would mix old and new values.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

// Rectangles may come from arithmetic on game coordinates; work in 64 bits so that x + w
// never overflows while clipping.
struct WideRect {
    long long x0, y0, x1, y1; // half-open

    static WideRect From(Rect r) { return { r.x, r.y, (long long)r.x + r.w, (long long)r.y + r.h }; }
    // Two rectangles that do not meet give edges in the wrong order (x0 >= x1 or y0 >= y1), which
    // Empty detects; test it before using the edges as a range.
    WideRect Meet(const WideRect& o) const
    {
        return { std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1) };
    }
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    Rect ToRect() const
    {
        // An empty result becomes the all-zero rectangle, so its position is lost and loops over
        // its height do not run.
        if (Empty())
            return {};
        return { int(x0), int(y0), int(x1 - x0), int(y1 - y0) };
    }
};

// `source` laid over `under` by the source's alpha (straight, not premultiplied, colours).
Pixel Over(Pixel under, Pixel source)
{
    const unsigned sa = source >> 24;
    if (sa == 255)
        return source;
    if (sa == 0)
        return under;
    const unsigned da = under >> 24;
    // Over an opaque pixel the result stays opaque and each channel is a plain weighted mean, with
    // 127 added to round to nearest. Source 255 over 0 at alpha 128 gives (32640 + 127) / 255 =
    // 128.
    if (da == 255) {
        auto mix = [sa](unsigned s, unsigned d) { return (s * sa + d * (255 - sa) + 127) / 255; };
        return 0xFF000000u | (mix((source >> 16) & 0xFF, (under >> 16) & 0xFF) << 16)
            | (mix((source >> 8) & 0xFF, (under >> 8) & 0xFF) << 8) | mix(source & 0xFF, under & 0xFF);
    }
    // What is left of the lower pixel after the source covers its share. With both alphas 128 this
    // is 128 * 127 = 16256, the total is 32640 + 16256 = 48896, and the resulting alpha is 192.
    // The total is at most 255 * 255, so the sums in mix fit in 32 bits.
    const unsigned underWeight = da * (255 - sa); // in 1/255^2
    const unsigned outAlpha255 = sa * 255 + underWeight;
    if (outAlpha255 == 0)
        return 0;
    auto mix = [&](unsigned s, unsigned d) { return (s * sa * 255 + d * underWeight + outAlpha255 / 2) / outAlpha255; };
    const unsigned outAlpha = (outAlpha255 + 127) / 255;
    return (outAlpha << 24) | (mix((source >> 16) & 0xFF, (under >> 16) & 0xFF) << 16)
        | (mix((source >> 8) & 0xFF, (under >> 8) & 0xFF) << 8) | mix(source & 0xFF, under & 0xFF);
}

// One source pixel's share of a destination pixel along one axis.
struct Tap {
    // A source coordinate that may lie outside the source surface; the caller has to skip those.
    int index;
    // The weights of one destination pixel add up to 1.
    double weight;
};

// For destination pixels [first, last) of a `to`-long run scaled from a `from`-long run starting
// at `fromStart`: the source pixels each one covers and how much of it (area averaging).
std::vector<std::vector<Tap>> AreaTaps(
    int fromStart, int fromLen, long long toStart, int toLen, long long first, long long last)
{
    // Needs positive lengths and first >= toStart, because the division that finds the first
    // source pixel truncates towards zero. Scaling 3 pixels to 2, destination pixel 0 covers [0,
    // 3) in half-pixel units: source pixel 0 overlaps it by 2 and pixel 1 by 1, so the weights are
    // 2/3 and 1/3.
    std::vector<std::vector<Tap>> taps;
    taps.reserve(std::size_t(last - first));
    for (long long d = first; d < last; ++d) {
        // In units of 1/toLen source pixels: destination pixel i covers [i * fromLen, (i + 1) * fromLen).
        const long long i = d - toStart;
        const long long start = i * fromLen;
        const long long end = start + fromLen;
        std::vector<Tap> pixelTaps;
        for (long long k = start / toLen; k * toLen < end; ++k) {
            const long long overlap = std::min(end, (k + 1) * toLen) - std::max(start, k * toLen);
            if (overlap > 0)
                pixelTaps.push_back({ int(fromStart + k), double(overlap) / double(fromLen) });
        }
        taps.push_back(std::move(pixelTaps));
    }
    return taps;
}

// round(i * minor / major), halves rounded up; 128-bit so that endpoints anywhere in the int
// range cannot overflow.
long long RoundedStep(long long i, long long minor, long long major)
{
    // A line of zero length has no longer axis to divide by; its single step stays at the start.
    if (major == 0)
        return 0;
    __extension__ using Wide = __int128;
    // Doubling both sides adds the half without fractions: i = 1, minor = 1, major = 2 gives (2 +
    // 2) / 4 = 1. This holds for i and minor that are not negative, so the caller applies the
    // direction afterwards.
    return (long long)((2 * Wide(i) * minor + major) / (2 * Wide(major)));
}

} // namespace

Rect Intersect(Rect a, Rect b) { return WideRect::From(a).Meet(WideRect::From(b)).ToRect(); }

Rect Union(Rect a, Rect b)
{
    // Empty rectangles are dropped before the edges are compared; otherwise their position would
    // stretch the result.
    if (a.IsEmpty())
        return b.IsEmpty() ? Rect {} : b;
    if (b.IsEmpty())
        return a;
    const WideRect wa = WideRect::From(a);
    const WideRect wb = WideRect::From(b);
    const long long x0 = std::min(wa.x0, wb.x0);
    const long long y0 = std::min(wa.y0, wb.y0);
    // Far-apart rectangles could span more than an int holds: the union is cut at INT_MAX.
    const long long w = std::min<long long>(std::max(wa.x1, wb.x1) - x0, INT_MAX);
    // The left and top edges are kept, so a cut loses the far right or bottom part.
    const long long h = std::min<long long>(std::max(wa.y1, wb.y1) - y0, INT_MAX);
    return { int(x0), int(y0), int(w), int(h) };
}

Surface::Surface(int width, int height, Pixel fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, Pixel fill)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // One zero side makes both zero, so an empty surface has a single form whatever size was asked
    // for.
    if (m_width == 0 || m_height == 0)
        m_width = m_height = 0;
    // Old pixels are not carried over. The clip is reset afterwards because it depends on the new
    // size; an old, larger clip would let drawing write past the array.
    m_pixels.assign(std::size_t(m_width) * std::size_t(m_height), fill);
    ResetClip();
}

// Meeting the request with the surface bounds is what allows the drawing methods to use Row
// unchecked. A request wholly outside leaves an empty clip, and nothing is drawn.
void Surface::SetClip(Rect clip) { m_clip = Intersect(clip, { 0, 0, m_width, m_height }); }

Pixel Surface::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

void Surface::Set(int x, int y, Pixel p)
{
    // The clip lies inside the surface, so this one test covers the array bounds too.
    if (m_clip.Contains(x, y))
        m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = p;
}

// Covers just the clip when it has been narrowed, since FillRect cuts the area to it.
void Surface::Fill(Pixel p) { FillRect({ 0, 0, m_width, m_height }, p); }

void Surface::FillRect(Rect r, Pixel p)
{
    const Rect area = Intersect(r, m_clip);
    for (int y = area.y; y < area.y + area.h; ++y)
        std::fill_n(Row(y) + area.x, area.w, p);
}

void Surface::Blit(const Surface& src, Rect from, int toX, int toY, Blend blend)
{
    long long fx = from.x, fy = from.y, fw = from.w, fh = from.h, tx = toX, ty = toY;
    if (fw <= 0 || fh <= 0)
        return;
    // Clipping the source moves the destination with it, and the other way round, so every
    // pixel that is copied lands exactly where it would without clipping.
    auto clipStart = [](long long& start, long long& other, long long& len, long long limit) {
        if (start < limit) {
            const long long cut = limit - start;
            start += cut;
            other += cut;
            len -= cut;
        }
    };
    // For example, from.x = -3, width 10 and toX = 5 become source 0, destination 8, width 7. A
    // clip starting at 10 then moves them to source 2, destination 10, width 5.
    clipStart(fx, tx, fw, 0);
    clipStart(fy, ty, fh, 0);
    fw = std::min(fw, src.m_width - fx);
    fh = std::min(fh, src.m_height - fy);
    // Moving the source start forward here shortens the length by the same amount, so the source
    // end limited above still holds.
    clipStart(tx, fx, fw, m_clip.x);
    clipStart(ty, fy, fh, m_clip.y);
    fw = std::min(fw, (long long)m_clip.x + m_clip.w - tx);
    fh = std::min(fh, (long long)m_clip.y + m_clip.h - ty);
    // Must come before the narrowing below: with a positive size left, the ranges lie inside both
    // surfaces and fit in an int.
    if (fw <= 0 || fh <= 0)
        return;

    const int w = int(fw);
    const int h = int(fh);
    const int sx = int(fx);
    const int sy = int(fy);
    const int dx = int(tx);
    const int dy = int(ty);

    if (blend == Blend::Copy) {
        // Like memmove: on one surface, copy rows bottom-up when moving down so that no source
        // row is overwritten before it has been read; memmove handles overlap within a row.
        const bool bottomUp = &src == this && dy > sy;
        for (int i = 0; i < h; ++i) {
            const int row = bottomUp ? h - 1 - i : i;
            std::memmove(Row(dy + row) + dx, src.Row(sy + row) + sx, std::size_t(w) * sizeof(Pixel));
        }
        return;
    }

    // Blending reads and writes pixel by pixel, so an overlap would feed blended results back in
    // as source. The copy holds just the clipped part, and the second call sees a different
    // surface, so this goes one level deep.
    if (&src == this) {
        Surface copy(w, h);
        copy.Blit(src, { sx, sy, w, h }, 0, 0, Blend::Copy);
        Blit(copy, { 0, 0, w, h }, dx, dy, blend);
        return;
    }
    for (int row = 0; row < h; ++row) {
        const Pixel* in = src.Row(sy + row) + sx;
        Pixel* out = Row(dy + row) + dx;
        for (int i = 0; i < w; ++i)
            out[i] = Over(out[i], in[i]);
    }
}

void Surface::BlitStretched(const Surface& src, Rect from, Rect to, Blend blend)
{
    if (from.IsEmpty() || to.IsEmpty() || src.Empty())
        return;
    if (from.w == to.w && from.h == to.h) {
        Blit(src, from, to.x, to.y, blend);
        return;
    }
    if (&src == this) {
        // Filled with transparent pixels, so parts of `from` beyond the surface stay transparent.
        // Blit shifts its destination when it clips, which keeps the rest in place.
        Surface copy(from.w, from.h, 0);
        copy.Blit(src, from, 0, 0, Blend::Copy);
        BlitStretched(copy, { 0, 0, from.w, from.h }, to, blend);
        return;
    }
    // Limits which pixels are written; the source positions below are still measured from `to`, so
    // clipping does not shift the picture.
    const Rect area = Intersect(to, m_clip);
    if (area.IsEmpty())
        return;

    auto put = [&](int x, int y, Pixel p) {
        Pixel& out = Row(y)[x];
        out = blend == Blend::Copy ? p : Over(out, p);
    };

    // Both axes must enlarge by a whole factor. From 10 to 30 pixels, destination offset 7 reads
    // source column 7 * 10 / 30 = 2, as do offsets 6 and 8.
    const bool wholeFactors = to.w >= from.w && to.h >= from.h && to.w % from.w == 0 && to.h % from.h == 0;
    if (wholeFactors) {
        for (int y = area.y; y < area.y + area.h; ++y) {
            const long long sy = from.y + ((long long)y - to.y) * from.h / to.h;
            for (int x = area.x; x < area.x + area.w; ++x) {
                const long long sx = from.x + ((long long)x - to.x) * from.w / to.w;
                // Nothing to read here, so the destination pixel keeps its value.
                if (sx < 0 || sy < 0 || sx >= src.m_width || sy >= src.m_height)
                    continue;
                put(x, y, src.Row(int(sy))[sx]);
            }
        }
        return;
    }

    // The share of a source pixel is its column weight times its row weight, so one list per axis,
    // built once, serves the whole area.
    const auto columns = AreaTaps(from.x, from.w, to.x, to.w, area.x, (long long)area.x + area.w);
    const auto rows = AreaTaps(from.y, from.h, to.y, to.h, area.y, (long long)area.y + area.h);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto& rowTaps = rows[std::size_t(y - area.y)];
        for (int x = area.x; x < area.x + area.w; ++x) {
            const auto& columnTaps = columns[std::size_t(x - area.x)];
            // Averaged with premultiplied alpha, so transparent pixels do not darken the edges.
            double a = 0, r = 0, g = 0, b = 0;
            for (const Tap& rowTap : rowTaps) {
                // Skipped pixels are not made up for in the other weights, so they count as
                // transparent and the edge fades.
                if (rowTap.index < 0 || rowTap.index >= src.m_height)
                    continue;
                const Pixel* line = src.Row(rowTap.index);
                for (const Tap& columnTap : columnTaps) {
                    if (columnTap.index < 0 || columnTap.index >= src.m_width)
                        continue;
                    const Pixel p = line[columnTap.index];
                    const double weight = rowTap.weight * columnTap.weight * AlphaOf(p);
                    a += weight;
                    r += weight * RedOf(p);
                    g += weight * GreenOf(p);
                    b += weight * BlueOf(p);
                }
            }
            Pixel p = 0;
            // The sum a is already the averaged alpha, and dividing by it undoes the
            // premultiplication. Half opaque red and half transparent gives a = 127.5, red 255 and
            // alpha 128. With a = 0 there is no colour to recover, and the pixel stays 0.
            if (a > 0) {
                auto channel = [a](double sum) { return int(std::lround(std::clamp(sum / a, 0.0, 255.0))); };
                const int alpha = int(std::lround(std::clamp(a, 0.0, 255.0)));
                p = (Pixel(alpha) << 24) | (Pixel(channel(r)) << 16) | (Pixel(channel(g)) << 8) | Pixel(channel(b));
            }
            put(x, y, p);
        }
    }
}

void Surface::Line(int x1, int y1, int x2, int y2, Pixel colour, int penWidth)
{
    if (m_clip.IsEmpty())
        return;
    const long long cx0 = m_clip.x, cy0 = m_clip.y;
    const long long cx1 = cx0 + m_clip.w - 1, cy1 = cy0 + m_clip.h - 1; // inclusive

    if (penWidth <= 1) {
        // Bresenham: one pixel per step along the longer axis, the other coordinate rounded
        // from the exact line. Steps outside the clip along the longer axis are skipped without
        // walking them, so far-off endpoints cost nothing.
        const long long dx = std::llabs((long long)x2 - x1);
        const long long dy = std::llabs((long long)y2 - y1);
        const int sx = x2 >= x1 ? 1 : -1;
        const int sy = y2 >= y1 ? 1 : -1;
        const bool alongX = dx >= dy;
        const long long major = alongX ? dx : dy;
        const long long minor = alongX ? dy : dx;
        const long long majorStart = alongX ? x1 : y1;
        const long long minorStart = alongX ? y1 : x1;
        const int majorStep = alongX ? sx : sy;
        const int minorStep = alongX ? sy : sx;
        const long long lo = alongX ? cx0 : cy0;
        const long long hi = alongX ? cx1 : cy1;
        // Solves for the steps whose position on the longer axis is inside the clip. From x =
        // -1000000 to 1000000 with clip columns 0 to 99, only steps 1000000 to 1000099 run. Steps
        // still count from the real start, so the visible pixels match those of the unclipped
        // line.
        long long first = majorStep > 0 ? lo - majorStart : majorStart - hi;
        long long last = majorStep > 0 ? hi - majorStart : majorStart - lo;
        first = std::max(first, 0LL);
        last = std::min(last, major);
        for (long long i = first; i <= last; ++i) {
            const long long m = majorStart + majorStep * i;
            // Halves round away from the start point, so direction matters: (0, 0) to (2, 1)
            // passes through (1, 1), but the reverse passes through (1, 0).
            const long long n = minorStart + minorStep * RoundedStep(i, minor, major);
            const long long px = alongX ? m : n;
            const long long py = alongX ? n : m;
            // The step range bounds the longer axis; the other coordinate can still leave the
            // clip.
            if (px >= cx0 && px <= cx1 && py >= cy0 && py <= cy1)
                Row(int(py))[px] = colour;
        }
        return;
    }

    // A capsule: every pixel whose centre is within penWidth / 2 of the segment.
    const double radius = penWidth / 2.0;
    // Compared with squared distances, which avoids a square root; the small addition keeps pixels
    // lying exactly on the edge despite rounding.
    const double limit = radius * radius + 1e-9;
    const auto reach = static_cast<long long>(std::ceil(radius));
    // The box around the segment, grown by the pen radius and cut to the clip; when they do not
    // meet, a loop range is empty.
    const long long bx0 = std::max(std::min<long long>(x1, x2) - reach, cx0);
    const long long bx1 = std::min(std::max<long long>(x1, x2) + reach, cx1);
    const long long by0 = std::max(std::min<long long>(y1, y2) - reach, cy0);
    const long long by1 = std::min(std::max<long long>(y1, y2) + reach, cy1);
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    const double length2 = dx * dx + dy * dy;
    for (long long py = by0; py <= by1; ++py) {
        Pixel* row = Row(int(py));
        for (long long px = bx0; px <= bx1; ++px) {
            const double rx = double(px) - x1;
            const double ry = double(py) - y1;
            // The position of the nearest point along the segment, 0 at the start and 1 at the
            // end. Clamping it makes the ends round, and a zero length uses the start point,
            // giving a dot.
            double t = length2 > 0 ? (rx * dx + ry * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = rx - t * dx;
            const double ey = ry - t * dy;
            if (ex * ex + ey * ey <= limit)
                row[px] = colour;
        }
    }
}

void Surface::RectOutline(int x, int y, int w, int h, Pixel colour, int penWidth)
{
    if (w <= 0 || h <= 0)
        return;
    const long long pen = std::max(penWidth, 1);
    // Pen 3 gives 1 outside and 2 inside: for x = 10 and w = 20 the sides cover columns 9 to 11
    // and 28 to 30, centred on 10 and 29.
    const long long outside = pen / 2;
    const long long inside = pen - outside; // from the outline inwards, the outline pixel included
    const long long ox0 = x - outside, oy0 = y - outside;
    const long long ox1 = (long long)x + w + outside, oy1 = (long long)y + h + outside; // half-open
    const long long ix0 = x + inside, iy0 = y + inside;
    const long long ix1 = (long long)x + w - inside, iy1 = (long long)y + h - inside;
    auto fill = [&](long long ax0, long long ay0, long long ax1, long long ay1) {
        const WideRect band = WideRect { ax0, ay0, ax1, ay1 }.Meet(WideRect::From(m_clip));
        if (band.Empty())
            return;
        for (long long row = band.y0; row < band.y1; ++row)
            std::fill_n(Row(int(row)) + band.x0, band.x1 - band.x0, colour);
    };
    // The pen leaves no interior, so the bands would overlap or turn inside out; one solid block
    // covers the same pixels.
    if (ix0 >= ix1 || iy0 >= iy1) {
        fill(ox0, oy0, ox1, oy1);
        return;
    }
    fill(ox0, oy0, ox1, iy0); // top, corners included
    fill(ox0, iy1, ox1, oy1); // bottom
    // The sides run between the top and bottom bands, so no pixel is painted twice.
    fill(ox0, iy0, ix0, iy1); // left
    fill(ix1, iy0, ox1, iy1); // right
}

} // namespace velmora
