#pragma once
// A 32-bit pixel surface (0xAARRGGBB) and the drawing primitives the game needs.
// Every operation clips at every edge: nothing is ever written outside the surface.

#include <cstdint>
#include <vector>

namespace velmora {

using Pixel = std::uint32_t;

constexpr Pixel Rgb(int r, int g, int b)
{
    return 0xFF000000u | (Pixel(r & 0xFF) << 16) | (Pixel(g & 0xFF) << 8) | Pixel(b & 0xFF);
}

// Colours written as &H00BBGGRR& (blue-green-red) in the game's colour tables.
constexpr Pixel FromBgr(std::uint32_t bgr)
{
    return Rgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

constexpr int RedOf(Pixel p) { return int((p >> 16) & 0xFF); }
constexpr int GreenOf(Pixel p) { return int((p >> 8) & 0xFF); }
constexpr int BlueOf(Pixel p) { return int(p & 0xFF); }
constexpr int AlphaOf(Pixel p) { return int(p >> 24); }

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
};

// The common part of two rectangles (w = h = 0 when they do not meet).
Rect Intersect(Rect a, Rect b);
// The smallest rectangle holding both; an empty rectangle adds nothing.
Rect Union(Rect a, Rect b);

enum class Blend {
    Copy,       // the source pixels replace the destination, alpha included
    SourceOver, // the source is laid over the destination by its alpha
};

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Pixel fill = Rgb(0, 0, 0));

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    // Out-of-range reads return 0 and writes are ignored.
    Pixel At(int x, int y) const;
    void Set(int x, int y, Pixel p);

    Pixel* Row(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const Pixel* Row(int y) const { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const std::vector<Pixel>& Pixels() const { return m_pixels; }

    void Resize(int width, int height, Pixel fill);

    // Every drawing operation (Set, Fill, FillRect, Blit, BlitStretched, Line, RectOutline)
    // writes only inside the clip rectangle: the whole surface unless narrowed. The toolkit
    // narrows it to a control's visible part while the control paints.
    Rect Clip() const { return m_clip; }
    void SetClip(Rect clip);
    void ResetClip() { m_clip = { 0, 0, m_width, m_height }; }

    void Fill(Pixel p);
    void FillRect(Rect r, Pixel p);

    // Copies `from` of `src` to (toX, toY). When `src` is this surface and the rectangles
    // overlap, it acts as a move: the destination gets the old contents of the source.
    void Blit(const Surface& src, Rect from, int toX, int toY, Blend blend = Blend::Copy);

    // Scales `from` of `src` to fill `to` (nearest neighbour when enlarging by whole factors,
    // area-averaged otherwise).
    void BlitStretched(const Surface& src, Rect from, Rect to, Blend blend = Blend::SourceOver);

    // A straight line from (x1, y1) to (x2, y2), both ends included. Pen width 1 is a
    // Bresenham line; a wider pen covers every pixel whose centre lies within penWidth / 2 of
    // the segment (round ends). A zero-length line draws one dot of the pen.
    void Line(int x1, int y1, int x2, int y2, Pixel colour, int penWidth = 1);

    // The outline of the rectangle whose top-left pixel is (x, y) and which is w x h pixels.
    // The pen is centred on the one-pixel outline: with pen width p and h1 = p / 2 it covers
    // the band from h1 pixels outside to p - 1 - h1 pixels inside that outline, square corners.
    void RectOutline(int x, int y, int w, int h, Pixel colour, int penWidth = 1);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
    Rect m_clip;
};

} // namespace velmora
