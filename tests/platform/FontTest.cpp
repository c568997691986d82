// TrueType text: sizes at 96 dpi, anti-aliased drawing laid over the surface, clipping, and the
// font cache's families. Uses the fonts shipped in assets/fonts.

#include "platform/Font.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

namespace velmora {
namespace {

namespace fs = std::filesystem;

fs::path FontDir() { return fs::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

// White on black makes each channel of a drawn pixel a direct reading of glyph coverage, which is
// why InkHeight can look at red alone. A pair with less contrast would shift its threshold of 127.
constexpr Pixel kPaper = Rgb(0, 0, 0);
constexpr Pixel kInk = Rgb(255, 255, 255);

// A failed load throws with the loader's own message, so the calling test fails with the reason
// and never draws with a missing font. On success the font is moved out of the result, and the
// caller owns it.
Font LoadSans(double pointSize)
{
    auto font = Font::Load(FontDir() / "DejaVuSans.ttf", pointSize);
    if (!font)
        throw std::runtime_error(font.ErrorMessage());
    return std::move(font.Value());
}

// Rows that hold at least one pixel more than half covered.
int InkHeight(const Surface& s)
{
    // Both start past the opposite ends, so the first inked row sets both, and a surface with no
    // such row leaves bottom below top and gives 0.
    int top = s.Height();
    int bottom = -1;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (RedOf(s.At(x, y)) > 127) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both ends are inked rows, hence the + 1: ink from row 5 to row 12 is 8 rows high.
    return bottom < top ? 0 : bottom - top + 1;
}

// The first case by that rule: 8.25 pt * 96 / 72 = 11 px, and 11 * 0.73 = 8.03, so 8 rows.
struct CapCase {
    double points;
    int capPixels; // DejaVu Sans capital height is 0.73 em; em in pixels = points * 96 / 72
    friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.points << " pt"; }
};

class FontSize : public ::testing::TestWithParam<CapCase> { };

// The tolerance of 1 row absorbs rounding at the glyph's edges but still tells the resolutions
// apart: at 72 dpi the 8.25 pt capital would be about 6 rows, not 8, and the 24 pt one about 18,
// not 23.
TEST_P(FontSize, PointsAreAt96DotsPerInch)
{
    const Font font = LoadSans(GetParam().points);
    Surface s(100, 60, kPaper);
    font.Draw(s, 10, 5, "H", kInk);
    EXPECT_NEAR(InkHeight(s), GetParam().capPixels, 1) << GetParam().points << " pt";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSize,
    ::testing::Values(CapCase { 8.25, 8 }, // 11 px
        CapCase { 13.5, 13 },              // 18 px
        CapCase { 24.0, 23 }),             // 32 px
    [](const auto& testCase) {
        // 8.25 pt -> "Points8_25"
        std::string name = "Points" + std::to_string(testCase.param.points);
        // std::to_string gives six decimals, so 8.25 arrives as "8.250000" and is cut to "8.25".
        // The cut cannot eat into a whole number, since it stops at the point: "24.000000" becomes
        // "24.".
        name.erase(name.find_last_not_of('0') + 1);
        // Drops the point that a whole size leaves behind, so 24.0 ends as "Points24".
        if (name.back() == '.')
            name.pop_back();
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so the
        // remaining point has to go.
        for (char& c : name)
            c = c == '.' ? '_' : c;
        return name;
    });

// The height of the measured text and the font's line height are separate expectations because
// they can differ: Liberation Sans at 10.5 pt measures 16 high with lines of 17.
struct MeasureCase {
    const char* file;
    double points;
    const char* text;
    int width;
    int height;
    int lineHeight;
    friend void PrintTo(const MeasureCase& c, std::ostream* os)
    {
        *os << c.file << " " << c.points << " pt '" << c.text << "'";
    }
};

// The sizes the game's layouts were fitted to: widths and heights as the game measured them
// when its screens were laid out. Liberation Sans is kerned from its kern table (WAVE, AVAWAY);
// DejaVu Sans keeps Latin letters unkerned (AVAWAY Te Yo); the j of "jay" reaches left of the
// pen's start, which widens the box. A kerning value of -85.5/64 px rounds to -85/64 (WAVE at
// 18 px), which decides a whole pixel there.
class FontMeasure : public ::testing::TestWithParam<MeasureCase> { };

// These comparisons are exact, unlike the capital height test: one pixel of change in a width or
// height already fails it.
TEST_P(FontMeasure, GivesTheSizesTheLayoutsWereFittedTo)
{
    const MeasureCase& c = GetParam();
    auto font = Font::Load(FontDir() / c.file, c.points);
    ASSERT_TRUE(font) << font.ErrorMessage();
    const TextSize size = font->Measure(c.text);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(font->LineHeight(), c.lineHeight);
}

// The accented text is split into several literals because a hex escape takes in every hex digit
// after it: the "d" of "dits" would be read as part of \xa9, and the "5" as part of \xac. The
// empty string is a case of its own: no width, but still the 16 px height of a line.
INSTANTIATE_TEST_SUITE_P(Layouts, FontMeasure,
    ::testing::Values(MeasureCase { "DejaVuSans.ttf", 8.25, "Credits 1234567890", 114, 13, 13 },
        MeasureCase { "DejaVuSans-Bold.ttf", 13.5, "AVAWAY Te Yo", 150, 21, 21 },
        MeasureCase { "DejaVuSans.ttf", 24, "jay", 49, 38, 38 }, MeasureCase { "DejaVuSans.ttf", 9.75, "", 0, 16, 16 },
        MeasureCase { "LiberationSans-Regular.ttf", 10.5, "WAVE PAY LINES", 111, 16, 17 },
        MeasureCase { "LiberationSans-Regular.ttf", 13.5, "WAVE", 51, 21, 21 },
        MeasureCase { "LiberationSans-Bold.ttf", 26.25, "AVAWAY", 141, 40, 41 },
        MeasureCase { "LiberationSans-Regular.ttf", 15.75,
            "Cr\xc3\xa9"
            "dits \xe2\x82\xac"
            "5",
            98, 24, 25 },
        MeasureCase { "LiberationSans-Bold.ttf", 9.75, "Gamble Amount", 101, 15, 15 }));

TEST(Font, DrawsInkOnlyInsideTheBoxItMeasures)
{
    const char* files[]
        = { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf" };
    const char* texts[] = { "jay", "Credits 1234567890", "AVAWAY",
        "Cr\xc3\xa9"
        "dits \xe2\x82\xac"
        "5",
        "|_^Qg" };
    // Room around the measured box on all four sides, so that ink straying out of it lands on the
    // surface and is seen. Without the margin the surface's edge would cut it off and the check
    // would pass.
    constexpr int kMargin = 20;
    for (const char* file : files) {
        for (double points : { 8.25, 13.5, 26.25 }) {
            auto font = Font::Load(FontDir() / file, points);
            ASSERT_TRUE(font) << font.ErrorMessage();
            for (const char* text : texts) {
                const TextSize size = font->Measure(text);
                Surface s(size.width + 2 * kMargin, size.height + 2 * kMargin, kPaper);
                font->Draw(s, kMargin, kMargin, text, kInk);
                // Starts empty and grows by one pixel at a time into the bounding box of the ink.
                // If nothing is drawn it stays empty, which is checked first, because an empty
                // rectangle says nothing about where the ink lies.
                Rect ink;
                for (int y = 0; y < s.Height(); ++y) {
                    for (int x = 0; x < s.Width(); ++x) {
                        // Even the faintest blended pixel counts here, unlike in InkHeight, since
                        // a light edge outside the box is outside it too.
                        if (s.At(x, y) != kPaper)
                            ink = Union(ink, { x, y, 1, 1 });
                    }
                }
                const std::string what = std::string(file) + " " + std::to_string(points) + " pt '" + text + "'";
                ASSERT_FALSE(ink.IsEmpty()) << what << ": nothing drawn";
                const Rect box { kMargin, kMargin, size.width, size.height };
                // The overlap equals the ink itself only when no part of the ink lies outside the
                // box.
                EXPECT_EQ(Intersect(ink, box), ink) << what << ": ink outside the measured box";
                // The box is no wider than the text: the ink reaches both of its ends but for the
                // side bearings of the first and last glyph (the | has 4 px each side at 35 px).
                const int bearing = std::max(3, size.height / 8);
                // The allowance grows with the type: a box 40 px high permits 5 px, while one 13
                // px high would get 13 / 8 = 1 and takes the floor of 3 instead.
                EXPECT_LE(ink.x, box.x + bearing) << what;
                EXPECT_GE(ink.x + ink.w, box.x + box.w - bearing) << what;
            }
        }
    }
}

// Each case pairs raw bytes with a well-formed text that must give the same width and the same
// pixels, so the decoding is tested through what is drawn.
struct Utf8Case {
    const char* name;
    // A view carries its own length, which lets the NUL case hand over all 10 bytes of
    // "Win\0hidden". A plain char pointer would end at the NUL before the font ever saw the rest.
    std::string_view text;
    std::string_view drawnAs;
};

TEST(Font, ReadsTextAsUtf8AndDrawsWhatItCannotReadAsReplacementMarks)
{
    const Font font = LoadSans(13.5);
    const std::string_view mark = "\xef\xbf\xbd"; // U+FFFD
    const std::string mark2 = std::string(mark) + std::string(mark);
    const std::string mark3 = mark2 + std::string(mark);
    const std::string mark4 = mark2 + mark2;
    // Malformed sequences get one mark for each byte, not one for the whole: the overlong slash
    // has two bytes and two marks, the surrogate three, the value past the range four. The lead
    // byte cut short at the end is a single byte and gives one mark.
    const Utf8Case cases[] = {
        { "a byte that starts nothing", "\xff", mark },
        { "a character cut short at the end", "a\xc3", "a\xef\xbf\xbd" },
        { "an overlong slash", "\xc0\xaf", mark2 },
        { "a surrogate", "\xed\xa0\x80", mark3 },
        { "past U+10FFFF", "\xf4\x90\x80\x80", mark4 },
        { "a byte-order mark", "\xef\xbb\xbfWin", "Win" },
        { "a NUL ends the text", std::string_view("Win\0hidden", 10), "Win" },
    };
    for (const Utf8Case& c : cases) {
        const TextSize size = font.Measure(c.drawnAs);
        EXPECT_EQ(font.Measure(c.text).width, size.width) << c.name;
        Surface drawn(size.width + 10, size.height + 10, kPaper);
        // Copied while still blank, so both drawings start from the same paper and differ only by
        // the text.
        Surface expected = drawn;
        font.Draw(drawn, 5, 5, c.text, kInk);
        font.Draw(expected, 5, 5, c.drawnAs, kInk);
        EXPECT_TRUE(drawn.Pixels() == expected.Pixels()) << c.name;
    }
    // A two-byte character is one letter, not two Latin-1 ones.
    EXPECT_LT(font.Measure("\xc3\xa9").width, font.Measure("\xc3\x83\xc2\xa9").width);
    // The accent sits above the letter and adds nothing to the width, so equality shows that the
    // two bytes were read as the one letter.
    EXPECT_EQ(font.Measure("\xc3\xa9").width, font.Measure("e").width);
}

// The three channels of the ink differ, so swapped channels would show, and a blend that falls one
// short at full coverage counts as partial instead of full. Every pixel must also stay opaque,
// because blending onto opaque paper may not lower its alpha.
TEST(Font, DrawsAntiAliasedTextInTheExactColourWhereFullyCovered)
{
    const Font font = LoadSans(13.5);
    const Pixel ink = Rgb(250, 200, 10);
    Surface s(120, 40, kPaper);
    font.Draw(s, 2, 2, "Oslo", ink);
    int full = 0;
    int partial = 0;
    for (Pixel p : s.Pixels()) {
        ASSERT_EQ(AlphaOf(p), 255);
        if (p == ink)
            ++full;
        else if (p != kPaper)
            ++partial;
    }
    EXPECT_GT(full, 20);
    EXPECT_GT(partial, 10) << "edges should be blended, not hard";
}

// With nothing underneath to blend with, a fully covered pixel must equal the ink, alpha included,
// and an edge pixel must keep an alpha between 0 and 255. Such a surface can then be laid over
// another without hard edges.
TEST(Font, TextOnATransparentSurfaceGetsCoverageAsAlpha)
{
    const Font font = LoadSans(13.5);
    Surface s(60, 30, 0x00000000u);
    font.Draw(s, 2, 2, "Wo", kInk);
    bool sawOpaque = false;
    bool sawTranslucent = false;
    for (Pixel p : s.Pixels()) {
        sawOpaque |= p == kInk;
        sawTranslucent |= AlphaOf(p) > 0 && AlphaOf(p) < 255;
    }
    EXPECT_TRUE(sawOpaque);
    EXPECT_TRUE(sawTranslucent);
}

TEST(Font, KeepsToTheClipRectangleAndTheSurfaceEdges)
{
    const Font font = LoadSans(13.5);
    Surface s(80, 40, kPaper);
    // Covers columns 20 to 49 and rows 10 to 21. The line of text is wider than that on both
    // sides.
    const Rect clip { 20, 10, 30, 12 };
    s.SetClip(clip);
    // Starts left of the surface and runs past both the clip and the right edge.
    font.Draw(s, -8, 4, "MMMMMMMMMMMM", kInk);
    int inside = 0;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (clip.Contains(x, y))
                inside += s.At(x, y) != kPaper;
            else
                ASSERT_EQ(s.At(x, y), kPaper) << "drawn outside the clip at " << x << ", " << y;
        }
    }
    // Guards against an empty pass: a Draw that did nothing would also leave everything outside
    // the clip untouched.
    EXPECT_GT(inside, 0);

    // The clip has to go first, or it would stop the next two drawings before they met the
    // surface's own edges. Those two have no expectation after them; they pass by returning.
    s.ResetClip();
    font.Draw(s, 70, 35, "MMMM", kInk);     // mostly past the bottom-right corner
    font.Draw(s, -500, -500, "MMMM", kInk); // wholly outside
}

TEST(Font, MeasuresWhatItDraws)
{
    const Font font = LoadSans(13.5);
    const TextSize size = font.Measure("Velmora");
    EXPECT_GT(size.width, font.Measure("Vel").width);
    EXPECT_EQ(font.Measure("").width, 0);
    EXPECT_GE(font.LineHeight(), size.height - 1);
    // 13.5 pt is 18 px, and the text's box may not be lower than the em.
    EXPECT_GE(size.height, 18);

    Surface s(200, 40, kPaper);
    font.Draw(s, 0, 0, "Velmora", kInk);
    int right = -1;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.At(x, y) != kPaper)
                right = std::max(right, x);
        }
    }
    // The pen starts at column 0, so the last inked column can be compared with the width
    // directly: the two bounds let it lie from width - 3 to width.
    EXPECT_GT(right, size.width - 4);
    EXPECT_LT(right, size.width + 1);
}

TEST(Font, LoadFailuresNameTheFile)
{
    const fs::path missing = FontDir() / "NoSuchFont.ttf";
    auto result = Font::Load(missing, 10);
    ASSERT_FALSE(result);
    EXPECT_NE(result.ErrorMessage().find(missing.string()), std::string::npos) << result.ErrorMessage();

    // A file that exists and can be read but holds no font, so this failure comes from the
    // contents, where the one above comes from the missing file.
    const fs::path notAFont = fs::path(VELMORA_SOURCE_DIR) / "CMakeLists.txt";
    auto garbage = Font::Load(notAFont, 10);
    ASSERT_FALSE(garbage);
    EXPECT_NE(garbage.ErrorMessage().find(notAFont.string()), std::string::npos) << garbage.ErrorMessage();

    // The file is a good one here, so the size of zero alone causes the refusal.
    EXPECT_FALSE(Font::Load(FontDir() / "DejaVuSans.ttf", 0.0));
}

TEST(Font, AFontFileCutShortIsRefusedUnlessItStillDraws)
{
    // Cut short, some font files still open but draw nothing: every glyph's outline lies past the
    // end. Such a font is refused when loaded, as a missing one is, so the start can say so.
    test::TempFolder scratch;
    int refusedThatOpen = 0;
    for (const char* name :
        { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf" }) {
        std::ifstream in(FontDir() / name, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An unreadable font file would give an empty string, and every cut of it would be refused
        // for the wrong reason.
        ASSERT_GT(whole.size(), 1000u) << name;
        for (int percent : { 10, 30, 50, 70, 85, 95, 99 }) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(percent) + "%");
            // The percentage is part of the name, so each cut has its own file and the message
            // check below cannot match another cut's path.
            const fs::path cut = scratch.Path() / (std::to_string(percent) + name);
            // The stream is a temporary that is flushed and closed at the end of this statement,
            // so Load reads a complete file. The product comes before the division, since percent
            // / 100 in whole numbers would be 0.
            std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() * std::size_t(percent) / 100);
            auto font = Font::Load(cut, 12);
            // Either outcome is accepted for a given cut, but each has a condition: a refusal must
            // name the file, and a font that loads must draw every character tried below.
            if (!font) {
                EXPECT_NE(font.ErrorMessage().find(cut.string()), std::string::npos) << font.ErrorMessage();
                // Adds 1 only for a refusal by the drawing check; a file that fails to open as a
                // font has another message and is not counted.
                refusedThatOpen += font.ErrorMessage().find("draws nothing") != std::string::npos;
                continue;
            }
            for (const char* text : { "A", "g", "_", "0", "$" }) {
                Surface surface(40, 40);
                surface.FillRect({ 0, 0, 40, 40 }, kPaper);
                font.Value().Draw(surface, 2, 2, text, kInk);
                EXPECT_GT(InkHeight(surface), 0) << "a font that loads draws " << text;
            }
        }
    }
    EXPECT_GT(refusedThatOpen, 0) << "no cut opened but drew nothing: the test proves nothing";
}

TEST(FontCache, EachFamilyAndWeightIsItsOwnFontLoadedOnce)
{
    FontCache cache(FontDir());
    const FontStyle styles[] = {
        { FontFamily::Sans, 10, FontWeight::Normal },
        { FontFamily::Sans, 10, FontWeight::Bold },
        { FontFamily::Arial, 10, FontWeight::Normal },
        { FontFamily::Arial, 10, FontWeight::Bold },
    };
    std::vector<int> widths;
    for (const FontStyle& fontStyle : styles) {
        const Font* font = cache.Get(fontStyle);
        ASSERT_NE(font, nullptr);
        // The same address means the same stored font. The cache keeps ownership, and the test
        // only borrows the pointers.
        EXPECT_EQ(cache.Get(fontStyle), font) << "loaded twice";
        widths.push_back(font->Measure("Credits 1234567890").width);
    }
    // Four different faces: no two measure the same text alike.
    std::vector<int> sorted = widths;
    // Sorting puts equal widths side by side, the only place adjacent_find looks. It works on a
    // copy so that the failure message can list the widths in the order of the styles.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << widths[0] << " " << widths[1] << " " << widths[2] << " " << widths[3];
    // The size is part of what tells fonts apart too: 12 pt may not be answered with the 10 pt
    // font loaded before.
    EXPECT_NE(cache.Get({ FontFamily::Sans, 12, FontWeight::Normal }), cache.Get(styles[0]));
}

TEST(FontCache, AMissingFontIsReportedOnceAndGivesNothing)
{
    const std::filesystem::path system = FontDir() / "no-system-fonts-either";
    // The system folders are given explicitly and do not exist, so a font installed on the machine
    // running the test cannot turn this into a success.
    FontCache cache(FontDir() / "no-such-folder", { system });
    ::testing::internal::CaptureStderr();
    const Font* first = cache.Get({ FontFamily::Arial, 9, FontWeight::Bold });
    // The same request again, inside the same capture: a single newline in the output shows that
    // the second failure was silent.
    const Font* second = cache.Get({ FontFamily::Arial, 9, FontWeight::Bold });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("LiberationSans-Bold.ttf"), std::string::npos) << said;
    EXPECT_NE(said.find(system.string()), std::string::npos) << "names where it looked: " << said;
}

// A game installed without fonts of its own draws with the system's copy of the same file.
TEST(FontCache, AFontMissingFromTheGamesFolderIsTheSystems)
{
    // The shipped fonts play the system's folder here, so the fallback is tested without relying
    // on what the machine has installed.
    FontCache cache(FontDir() / "no-such-folder", { FontDir() });
    const Font* font = cache.Get({ FontFamily::Sans, 9, FontWeight::Normal });
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->Measure("Credits").width, 0);
}

} // namespace
} // namespace velmora
