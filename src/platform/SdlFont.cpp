// TrueType text through SDL_ttf. Point sizes are at 96 dots per inch like the desktop the game's
// layouts were made for, so the font is opened at its pixel size: round(pt * 96 / 72).

#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

namespace velmora {

namespace {

// Lets a unique_ptr close the font. It is not called for a null pointer.
struct TtfFontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The font library is started once, the first time a font is needed, and left running.
bool FontLibraryReady()
{
    // The result of the first call is kept, failure included, so a library that did not start is
    // not tried again. One already started elsewhere is used as it is.
    static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ready;
}

// 9 pt gives 12 pixels exactly; 10 pt gives 13.33, rounded to 13.
int PixelSize(double pointSize) { return int(std::lround(pointSize * 96.0 / 72.0)); }

// Lays `alpha`-weighted `colour` over `under`.
Pixel Over(Pixel under, Pixel colour, int alpha)
{
    if (alpha >= 255)
        return colour | 0xFF000000u;
    // Adding 127 before dividing by 255 rounds to the nearest value. White at alpha 128 over black
    // gives (255 * 128 + 127) / 255 = 128. The alpha below follows the same rule: 128 over an
    // opaque pixel gives 128 + 127 = 255, so opaque stays opaque.
    auto mix = [alpha](int src, int dst) { return (src * alpha + dst * (255 - alpha) + 127) / 255; };
    int outAlpha = alpha + (AlphaOf(under) * (255 - alpha) + 127) / 255;
    return (Pixel(outAlpha) << 24) | (Pixel(mix(RedOf(colour), RedOf(under))) << 16)
        | (Pixel(mix(GreenOf(colour), GreenOf(under))) << 8) | Pixel(mix(BlueOf(colour), BlueOf(under)));
}

} // namespace

struct Font::Impl {
    std::unique_ptr<TTF_Font, TtfFontDeleter> font;
};

Font::Font(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// Failures come back as an Error that names the path, not as an exception from the file check,
// which uses the error_code form.
Result<Font> Font::Load(const std::filesystem::path& path, double pointSize)
{
    const std::string where = "cannot load font " + path.string() + ": ";
    int pixels = PixelSize(pointSize);
    // The limits apply to the rounded pixel size: 0.3 pt rounds to 0 pixels and is refused, while
    // 750 pt is exactly 1000 and passes.
    if (!std::isfinite(pointSize) || pixels < 1 || pixels > 1000)
        return Error { where + "unusable size " + std::to_string(pointSize) + " pt" };
    if (!FontLibraryReady())
        return Error { where + "the font library did not start: " + TTF_GetError() };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Error { where + "no such file" };
    // At 72 dpi a point is a pixel, so this opens the font at exactly `pixels` pixels.
    TTF_Font* opened = TTF_OpenFontDPI(path.c_str(), pixels, 72, 72);
    if (!opened)
        return Error { where + TTF_GetError() };
    auto impl = std::make_unique<Impl>();
    impl->font.reset(opened);
    return Font(std::move(impl));
}

TextSize Font::Measure(std::string_view text) const
{
    // Empty text has no width but keeps the font's height, so an empty line still takes up room. A
    // failed measurement below gives the same answer.
    if (text.empty())
        return { 0, TTF_FontHeight(m_impl->font.get()) };
    // A string_view need not end in a zero byte, which SDL_ttf relies on, hence the copy.
    const std::string copy(text);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(m_impl->font.get(), copy.c_str(), &w, &h) != 0)
        return { 0, TTF_FontHeight(m_impl->font.get()) };
    return { w, h };
}

// The distance from one line to the next as the font recommends it, which can differ from the
// height Measure() returns.
int Font::LineHeight() const { return TTF_FontLineSkip(m_impl->font.get()); }

void Font::Draw(Surface& target, int x, int y, std::string_view text, Pixel colour) const
{
    if (text.empty() || target.Empty() || AlphaOf(colour) == 0)
        return;
    const std::string copy(text);
    // Rendered white and tinted here: the glyph coverage alone decides the blend.
    SurfacePtr rendered(TTF_RenderUTF8_Blended(m_impl->font.get(), copy.c_str(), SDL_Color { 255, 255, 255, 255 }));
    if (!rendered)
        return;
    // The loop below reads the pixels as Pixel values with alpha in the top byte, which is this
    // format. The conversion is finished before reset() frees the old surface.
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!rendered)
            return;
    }

    // Cuts the text's rectangle to the target. Text 40 wide at x = -5 gives x0 = 0 and x1 = 35, so
    // its columns 5 to 39 are read. The sums are made in long long because x + w could overflow an
    // int.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = int(std::min<long long>(static_cast<long long>(x) + rendered->w, target.Width()));
    const int y1 = int(std::min<long long>(static_cast<long long>(y) + rendered->h, target.Height()));
    if (x0 >= x1 || y0 >= y1)
        return;

    const int colourAlpha = AlphaOf(colour);
    const Pixel opaque = colour | 0xFF000000u;
    SDL_LockSurface(rendered.get());
    const auto* bytes = static_cast<const unsigned char*>(rendered->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        // SDL's pitch counts bytes and may include padding, so the row is found on the byte
        // pointer before the cast.
        const auto* src = reinterpret_cast<const Pixel*>(bytes + std::size_t(ty - y) * std::size_t(rendered->pitch));
        for (int tx = x0; tx < x1; ++tx) {
            int coverage = AlphaOf(src[tx - x]);
            if (coverage == 0)
                continue;
            // Coverage and the colour's own alpha multiply: 128 of each gives (16384 + 127) / 255
            // = 64. The alpha is used up here, so Over() is given the opaque colour.
            int alpha = (coverage * colourAlpha + 127) / 255;
            // Set, not a raw row write: it keeps to the surface's clip rectangle.
            target.Set(tx, ty, Over(target.At(tx, ty), opaque, alpha));
        }
    }
    SDL_UnlockSurface(rendered.get());
}

struct FontCache::Entry {
    FontStyle fontStyle;
    std::optional<Font> font; // empty when the file could not be loaded (reported once)
};

FontCache::FontCache(std::filesystem::path fontDir) : m_dir(std::move(fontDir)) { }
FontCache::~FontCache() = default;

const Font* FontCache::Get(const FontStyle& fontStyle)
{
    for (const auto& entry : m_entries) {
        // A style that failed earlier is found here too and returns nullptr, without another
        // attempt or message.
        if (entry->fontStyle == fontStyle)
            return entry->font ? &*entry->font : nullptr;
    }
    const bool bold = fontStyle.weight == FontWeight::Bold;
    const char* file = nullptr;
    switch (fontStyle.family) {
    case FontFamily::Sans:
        file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        break;
    case FontFamily::Arial:
        file = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
        break;
    }
    auto entry = std::make_unique<Entry>();
    entry->fontStyle = fontStyle;
    // A family the switch does not list leaves `file` null. The entry is then stored without a
    // font, and nothing is reported.
    if (file) {
        auto loaded = Font::Load(m_dir / file, fontStyle.pointSize);
        if (loaded)
            entry->font.emplace(std::move(loaded.Value()));
        else
            std::cerr << "velmora: " << loaded.ErrorMessage() << " (text in this font is not drawn)\n";
    }
    // Each entry has its own allocation, so the Font pointers already handed out stay valid as the
    // list grows.
    m_entries.push_back(std::move(entry));
    const auto& added = m_entries.back();
    return added->font ? &*added->font : nullptr;
}

} // namespace velmora
