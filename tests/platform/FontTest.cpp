// TrueType text: sizes at 96 dpi, anti-aliased drawing laid over the surface, clipping, and the
// font cache's families. Uses the fonts shipped in assets/fonts.

#include "platform/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

fs::path FontDir() { return fs::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

constexpr Pixel kPaper = Rgb(0, 0, 0);
constexpr Pixel kInk = Rgb(255, 255, 255);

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
    return bottom < top ? 0 : bottom - top + 1;
}

struct CapCase {
    double points;
    int capPixels; // DejaVu Sans capital height is 0.73 em; em in pixels = points * 96 / 72
    friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.points << " pt"; }
};

class FontSize : public ::testing::TestWithParam<CapCase> { };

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
        name.erase(name.find_last_not_of('0') + 1);
        if (name.back() == '.')
            name.pop_back();
        for (char& c : name)
            c = c == '.' ? '_' : c;
        return name;
    });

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
    EXPECT_GT(inside, 0);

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
    EXPECT_GT(right, size.width - 4);
    EXPECT_LT(right, size.width + 1);
}

TEST(Font, LoadFailuresNameTheFile)
{
    const fs::path missing = FontDir() / "NoSuchFont.ttf";
    auto result = Font::Load(missing, 10);
    ASSERT_FALSE(result);
    EXPECT_NE(result.ErrorMessage().find(missing.string()), std::string::npos) << result.ErrorMessage();

    const fs::path notAFont = fs::path(VELMORA_SOURCE_DIR) / "CMakeLists.txt";
    auto garbage = Font::Load(notAFont, 10);
    ASSERT_FALSE(garbage);
    EXPECT_NE(garbage.ErrorMessage().find(notAFont.string()), std::string::npos) << garbage.ErrorMessage();

    EXPECT_FALSE(Font::Load(FontDir() / "DejaVuSans.ttf", 0.0));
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
        EXPECT_EQ(cache.Get(fontStyle), font) << "loaded twice";
        widths.push_back(font->Measure("Credits 1234567890").width);
    }
    // Four different faces: no two measure the same text alike.
    std::vector<int> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << widths[0] << " " << widths[1] << " " << widths[2] << " " << widths[3];
    EXPECT_NE(cache.Get({ FontFamily::Sans, 12, FontWeight::Normal }), cache.Get(styles[0]));
}

TEST(FontCache, AMissingFontIsReportedOnceAndGivesNothing)
{
    FontCache cache(FontDir() / "no-such-folder");
    ::testing::internal::CaptureStderr();
    const Font* first = cache.Get({ FontFamily::Arial, 9, FontWeight::Bold });
    const Font* second = cache.Get({ FontFamily::Arial, 9, FontWeight::Bold });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("LiberationSans-Bold.ttf"), std::string::npos) << said;
}

} // namespace
} // namespace velmora
