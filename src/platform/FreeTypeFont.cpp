// TrueType text through FreeType. Point sizes are at 96 dots per inch like the desktop the game's
// layouts were made for, so a face is opened at its pixel size: round(pt * 96 / 72). A font is
// loaded only when it draws every visible ASCII character, so a damaged file is refused at load,
// with its name, not found out later as blank text.
//
// A line of text is laid out the way the game's layouts were measured against:
// - at that size the line's height is ceil(ascender - descender) (the descender is negative),
//   its line skip ceil(face height), and every glyph's baseline ceil(ascender) below the top;
// - glyphs are hinted (FreeType's default) and advance by their hinted, whole-pixel advance plus
//   the pair kerning of the font's kern table, kept in 1/64 pixels; each glyph's bitmap is drawn
//   at the floor of its pen position. A font whose OpenType GPOS table has kerning for text of
//   no particular script (which FreeType does not apply) is laid out without its kern table,
//   which is only the older copy of those pairs: DejaVu Sans's GPOS kerning for such text
//   leaves Latin letters unkerned, and the game's layouts were fitted to it so. Liberation Sans
//   keeps that kerning in its kern table alone, and is kerned;
// - the measured box spans every glyph's bitmap and the final pen position; a glyph that
//   reaches left of the pen's start or above the top moves the whole line right or down so that
//   nothing is cut off;
// - the glyphs' coverage is gathered in one mask for the line (where two glyphs' bitmaps meet,
//   their coverage bits are or-ed), then laid over the surface in the text colour.

#include "platform/Font.h"
#include "platform/Stderr.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmora {

namespace {

int PixelSize(double pointSize) { return int(std::lround(pointSize * 96.0 / 72.0)); }

// 26.6 fixed point (1/64 pixel) to whole pixels.
int Floor26(FT_Pos v) { return int((v & -64) / 64); }
int Ceil26(FT_Pos v) { return Floor26(v + 63); }

// The FreeType library, started once and left running. FreeType asks that faces be created and
// destroyed one at a time per library; everything else is per face.
struct FreeType {
    FT_Library library = nullptr;
    FT_Error startError = 0;
    std::mutex faces;
};

FreeType& Library()
{
    static FreeType* freeType = [] {
        auto* started = new FreeType; // never freed: fonts may outlive any static destructor
        started->startError = FT_Init_FreeType(&started->library);
        return started;
    }();
    return *freeType;
}

std::string FreeTypeMessage(FT_Error error)
{
    if (const char* text = FT_Error_String(error))
        return text;
    return "FreeType error " + std::to_string(error);
}

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

// Decodes the UTF-8 character at text[i] and moves i past it. A byte that cannot start or
// continue a character, an overlong form, a surrogate or a value past U+10FFFF gives U+FFFD and
// moves one byte on, so bad text still draws as far as it can.
char32_t NextCharacter(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    ++i;
    if (lead < 0x80)
        return lead;
    int following = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        c = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        c = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        c = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return kReplacement;
    }
    std::size_t j = i;
    for (int k = 0; k < following; ++k, ++j) {
        if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0u) != 0x80u)
            return kReplacement;
        c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3Fu);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    i = j;
    return c;
}

// Whether the face's OpenType GPOS table kerns text of no particular script: whether the
// language system of its default script ('DFLT', else 'dflt', else 'latn') lists a 'kern'
// feature. The game's text is laid out as text of no particular script, and where GPOS has such
// kerning a kern table is only the older copy of it.
bool GposKernsDefaultScript(FT_Face face)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) != 0 || length < 10)
        return false;
    std::vector<unsigned char> gpos(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, gpos.data(), &length) != 0)
        return false;
    // Big-endian reads that give 0 past the end, so a damaged table reads as no kerning.
    auto u16 = [&gpos](std::size_t at) {
        return at + 2 <= gpos.size() ? std::size_t(gpos[at]) << 8 | std::size_t(gpos[at + 1]) : std::size_t(0);
    };
    auto tagAt = [&gpos](std::size_t at, const char* tag) {
        return at + 4 <= gpos.size() && std::equal(tag, tag + 4, gpos.begin() + std::ptrdiff_t(at));
    };
    // Header: version (4 bytes), then the offsets of the script list and the feature list.
    const std::size_t scripts = u16(4);
    const std::size_t features = u16(6);
    if (scripts == 0 || features == 0)
        return false;
    auto isKern = [&](std::size_t featureIndex) {
        return featureIndex < u16(features) && tagAt(features + 2 + featureIndex * 6, "kern");
    };
    for (const char* wanted : { "DFLT", "dflt", "latn" }) {
        // A script record is a tag and the offset of its script table.
        for (std::size_t i = 0, count = u16(scripts); i < count; ++i) {
            const std::size_t record = scripts + 2 + i * 6;
            if (!tagAt(record, wanted))
                continue;
            const std::size_t script = scripts + u16(record + 4);
            const std::size_t defaultOffset = u16(script);
            if (defaultOffset == 0)
                return false;
            // A language system: reserved, required feature index (0xFFFF for none), then
            // the count and the indices of its features.
            const std::size_t langSys = script + defaultOffset;
            if (const std::size_t required = u16(langSys + 2); required != 0xFFFF && isKern(required))
                return true;
            for (std::size_t k = 0, n = u16(langSys + 4); k < n; ++k) {
                if (isKern(u16(langSys + 6 + k * 2)))
                    return true;
            }
            return false;
        }
    }
    return false;
}

// Lays `alpha`-weighted `colour` over `under`.
Pixel Over(Pixel under, Pixel colour, int alpha)
{
    if (alpha >= 255)
        return colour | 0xFF000000u;
    auto mix = [alpha](int src, int dst) { return (src * alpha + dst * (255 - alpha) + 127) / 255; };
    int outAlpha = alpha + (AlphaOf(under) * (255 - alpha) + 127) / 255;
    return (Pixel(outAlpha) << 24) | (Pixel(mix(RedOf(colour), RedOf(under))) << 16)
        | (Pixel(mix(GreenOf(colour), GreenOf(under))) << 8) | Pixel(mix(BlueOf(colour), BlueOf(under)));
}

} // namespace

struct Font::Impl {
    struct Glyph {
        int left = 0;                       // from the pen position to the bitmap's left column
        int top = 0;                        // from the baseline up to the bitmap's top row
        int width = 0;                      // bitmap columns
        int rows = 0;                       // bitmap rows
        FT_Pos advance = 0;                 // 26.6
        std::vector<std::uint8_t> coverage; // width * rows, 0 (none) to 255 (full)
    };

    // A glyph placed on the line: its bitmap's top-left relative to the line's top-left.
    struct Placed {
        const Glyph* glyph;
        int x;
        int y;
    };

    struct Line {
        std::vector<Placed> glyphs;
        int width = 0;
        int height = 0;
    };

    FT_Face face = nullptr;
    int ascent = 0;
    int height = 0;
    int lineSkip = 0;
    bool kerning = false;
    // Font units to 1/64 pixel in 16.16 fixed point; a kerning value is scaled with its halves
    // rounded up (-85.5 / 64 px is -85 / 64), as the game's layouts were measured with.
    std::int64_t kernScale = 0;
    // Measure and Draw are const but fill the glyph cache, and layouts may measure from more
    // than one thread.
    mutable std::mutex mutex;
    mutable std::unordered_map<FT_UInt, std::optional<Glyph>> glyphs;

    ~Impl()
    {
        FreeType& freeType = Library();
        std::lock_guard lock(freeType.faces);
        FT_Done_Face(face);
    }

    // The hinted glyph and its anti-aliased bitmap, rendered once; nothing when FreeType cannot
    // load it (the glyph is then left out of the line).
    const Glyph* GlyphFor(FT_UInt index) const
    {
        auto found = glyphs.find(index);
        if (found != glyphs.end())
            return found->second ? &*found->second : nullptr;
        std::optional<Glyph>& slotEntry = glyphs[index];
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
            return nullptr;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;

        Glyph glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = slot->metrics.horiAdvance;
        const FT_Bitmap* bitmap = &slot->bitmap;
        FT_Bitmap converted;
        FT_Bitmap_Init(&converted);
        int scale = 1; // to stretch fewer grey levels to 0..255
        if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY || bitmap->num_grays != 256) {
            if (FT_Bitmap_Convert(Library().library, bitmap, &converted, 1) != 0) {
                FT_Bitmap_Done(Library().library, &converted);
                return nullptr;
            }
            bitmap = &converted;
            scale = bitmap->num_grays > 1 ? 255 / (bitmap->num_grays - 1) : 255;
        }
        glyph.width = int(bitmap->width);
        glyph.rows = int(bitmap->rows);
        glyph.coverage.resize(std::size_t(glyph.width) * std::size_t(glyph.rows));
        for (int y = 0; y < glyph.rows; ++y) {
            const unsigned char* row = bitmap->pitch >= 0
                ? bitmap->buffer + std::ptrdiff_t(y) * bitmap->pitch
                : bitmap->buffer + std::ptrdiff_t(glyph.rows - 1 - y) * -bitmap->pitch;
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[std::size_t(y) * std::size_t(glyph.width) + std::size_t(x)]
                    = std::uint8_t(std::min(255, row[x] * scale));
        }
        FT_Bitmap_Done(Library().library, &converted);
        slotEntry = std::move(glyph);
        return &*slotEntry;
    }

    // Lays out one line of text. The text ends at its first NUL.
    Line Layout(std::string_view text) const
    {
        Line line;
        FT_Pos pen = 0; // 26.6
        FT_UInt previous = 0;
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = height;
        std::vector<std::pair<const Glyph*, FT_Pos>> pens;
        for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
            const char32_t c = NextCharacter(text, i);
            if (c == kByteOrderMark)
                continue;
            const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
            const Glyph* glyph = GlyphFor(index);
            if (!glyph)
                continue;
            if (kerning && previous != 0 && index != 0) {
                FT_Vector delta {};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &delta) == 0)
                    pen += (std::int64_t(delta.x) * kernScale + 0x8000) >> 16;
            }
            previous = index;
            const int x = Floor26(pen) + glyph->left;
            const int y = ascent - glyph->top;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + glyph->width);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y + glyph->rows);
            pens.emplace_back(glyph, pen);
            pen += glyph->advance;
        }
        maxX = std::max(maxX, Floor26(pen));

        line.width = maxX - minX;
        line.height = maxY - minY;
        line.glyphs.reserve(pens.size());
        for (const auto& [glyph, at] : pens)
            line.glyphs.push_back({ glyph, Floor26(at) + glyph->left - minX, ascent - glyph->top - minY });
        return line;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

Result<Font> Font::Load(const std::filesystem::path& path, double pointSize)
{
    const std::string where = "cannot load font " + path.string() + ": ";
    const int pixels = std::isfinite(pointSize) && std::abs(pointSize) < 1e6 ? PixelSize(pointSize) : 0;
    if (pixels < 1 || pixels > 1000)
        return Error { where + "unusable size " + std::to_string(pointSize) + " pt" };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Error { where + "no such file" };

    FreeType& freeType = Library();
    if (freeType.startError != 0)
        return Error { where + "the font library did not start: " + FreeTypeMessage(freeType.startError) };

    auto impl = std::make_unique<Impl>();
    {
        std::lock_guard lock(freeType.faces);
        const FT_Error error = FT_New_Face(freeType.library, path.c_str(), 0, &impl->face);
        if (error != 0) {
            impl->face = nullptr;
            return Error { where + FreeTypeMessage(error) };
        }
    }
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face))
        return Error { where + "not a scalable font" };
    // A Unicode character map; FreeType picks one when the face has it.
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
            return Error { where + "the font has no Unicode character map" };
    }
    // At 72 dpi a point is a pixel, so this opens the face at exactly `pixels` pixels.
    if (const FT_Error error = FT_Set_Char_Size(face, 0, FT_F26Dot6(pixels) * 64, 72, 72); error != 0)
        return Error { where + "cannot set the size " + std::to_string(pixels) + " px: " + FreeTypeMessage(error) };

    const FT_Fixed scale = face->size->metrics.y_scale;
    impl->ascent = Ceil26(FT_MulFix(face->ascender, scale));
    impl->height = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
    impl->lineSkip = Ceil26(FT_MulFix(face->height, scale));
    impl->kerning = FT_HAS_KERNING(face) && !GposKernsDefaultScript(face);
    if (face->units_per_EM > 0) {
        // The pixels per em in 1/64 pixel, rounded, then per font unit.
        const std::int64_t em = (std::int64_t(face->size->metrics.x_scale) * face->units_per_EM + 0x8000) >> 16;
        impl->kernScale = (em << 16) / face->units_per_EM;
    }
    // A file cut short can still open (its table directory is whole) and then draw nothing, its
    // outlines lying past the end: every visible ASCII character must draw some ink.
    for (char32_t c = 0x21; c < 0x7F; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        const Impl::Glyph* glyph = index != 0 ? impl->GlyphFor(index) : nullptr;
        if (!glyph
            || std::none_of(glyph->coverage.begin(), glyph->coverage.end(), [](std::uint8_t v) { return v != 0; }))
            return Error { where + "the font draws nothing for \"" + char(c) + "\": the file is damaged or cut short" };
    }
    return Font(std::move(impl));
}

TextSize Font::Measure(std::string_view text) const
{
    std::lock_guard lock(m_impl->mutex);
    if (text.empty())
        return { 0, m_impl->height };
    const Impl::Line line = m_impl->Layout(text);
    return { line.width, line.height };
}

Rect Font::Ink(std::string_view text) const
{
    std::lock_guard lock(m_impl->mutex);
    Rect ink;
    if (text.empty())
        return ink;
    const Impl::Line line = m_impl->Layout(text);
    for (const Impl::Placed& placed : line.glyphs) {
        if (placed.glyph->width > 0 && placed.glyph->rows > 0)
            ink = Union(ink, { placed.x, placed.y, placed.glyph->width, placed.glyph->rows });
    }
    return ink;
}

int Font::LineHeight() const { return m_impl->lineSkip; }

void Font::Draw(Surface& target, int x, int y, std::string_view text, Pixel colour) const
{
    if (text.empty() || target.Empty() || AlphaOf(colour) == 0)
        return;
    std::lock_guard lock(m_impl->mutex);
    const Impl::Line line = m_impl->Layout(text);
    if (line.width <= 0 || line.height <= 0)
        return;

    const Rect clip = Intersect(target.Clip(), { 0, 0, target.Width(), target.Height() });
    const long long left = std::max<long long>(x, clip.x);
    const long long top = std::max<long long>(y, clip.y);
    const long long right = std::min<long long>(static_cast<long long>(x) + line.width, clip.x + clip.w);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + line.height, clip.y + clip.h);
    if (left >= right || top >= bottom)
        return;

    // The line's coverage, gathered glyph by glyph.
    std::vector<std::uint8_t> mask(std::size_t(line.width) * std::size_t(line.height), 0);
    for (const Impl::Placed& placed : line.glyphs) {
        const Impl::Glyph& glyph = *placed.glyph;
        for (int gy = 0; gy < glyph.rows; ++gy) {
            const int my = placed.y + gy;
            if (my < 0 || my >= line.height)
                continue;
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int mx = placed.x + gx;
                if (mx < 0 || mx >= line.width)
                    continue;
                mask[std::size_t(my) * std::size_t(line.width) + std::size_t(mx)]
                    |= glyph.coverage[std::size_t(gy) * std::size_t(glyph.width) + std::size_t(gx)];
            }
        }
    }

    const int colourAlpha = AlphaOf(colour);
    const Pixel opaque = colour | 0xFF000000u;
    for (int ty = int(top); ty < int(bottom); ++ty) {
        const std::uint8_t* row = mask.data() + std::size_t(ty - y) * std::size_t(line.width);
        for (int tx = int(left); tx < int(right); ++tx) {
            const int coverage = row[tx - x];
            if (coverage == 0)
                continue;
            const int alpha = (coverage * colourAlpha + 127) / 255;
            target.Set(tx, ty, Over(target.At(tx, ty), opaque, alpha));
        }
    }
}

struct FontCache::Entry {
    FontStyle fontStyle;
    std::optional<Font> font; // empty when the file could not be loaded (reported once)
};

FontCache::FontCache(std::filesystem::path fontDir, std::vector<std::filesystem::path> systemFontFolders)
    : m_dir(std::move(fontDir))
    , m_systemFolders(std::move(systemFontFolders))
{
}
FontCache::~FontCache() = default;

const Font* FontCache::Get(const FontStyle& fontStyle)
{
    for (const auto& entry : m_entries) {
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
    if (file) {
        const FontFileSearch search = FontFileSearch::Find(m_dir, file, m_systemFolders);
        auto loaded = search.file.empty() ? Result<Font>(Error { search.NotFoundMessage(file) })
                                          : Font::Load(search.file, fontStyle.pointSize);
        if (loaded)
            entry->font.emplace(std::move(loaded.Value()));
        else
            SayOnStderr(loaded.ErrorMessage() + " (text in this font is not drawn)");
    }
    m_entries.push_back(std::move(entry));
    const auto& added = m_entries.back();
    return added->font ? &*added->font : nullptr;
}

} // namespace velmora
