// Picture decoding and PNG writing through the image library.

#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class PngPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path Path(const std::string& name) const { return m_dir / name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    fs::path m_dir;
};

TEST_F(PngPicture, PngRoundTripKeepsEveryChannelIncludingAlpha)
{
    Surface original(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            original.Set(x, y, (Pixel(x * 36) << 24) | (Pixel(x * 30) << 16) | (Pixel(y * 50) << 8) | Pixel(x + y));
    }
    original.Set(0, 0, Rgb(255, 255, 255));
    original.Set(6, 4, 0x80102030u); // half transparent

    ASSERT_TRUE(SavePng(original, Path("round.png")));
    auto loaded = Picture::Load(Path("round.png"));
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    ASSERT_EQ(loaded->Width(), 7);
    ASSERT_EQ(loaded->Height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(loaded->Pixels().At(x, y), original.At(x, y)) << "pixel " << x << ", " << y;
    }
}

TEST_F(PngPicture, BadFilesGiveAMessageNamingTheFile)
{
    Surface tiny(4, 4, Rgb(1, 2, 3));
    ASSERT_TRUE(SavePng(tiny, Path("good.png")));
    std::ifstream good(Path("good.png"), std::ios::binary);
    const std::string goodBytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    ASSERT_GT(goodBytes.size(), 40u);

    Write("garbage.png", "this is not a picture at all");
    Write("truncated.png", goodBytes.substr(0, goodBytes.size() / 2));
    Write("empty.png", "");
    fs::create_directory(Path("folder.png"));

    for (const char* name : { "missing.png", "garbage.png", "truncated.png", "empty.png", "folder.png" }) {
        auto result = Picture::Load(Path(name));
        EXPECT_FALSE(result) << name;
        EXPECT_NE(result.ErrorMessage().find(Path(name).string()), std::string::npos)
            << name << ": " << result.ErrorMessage();
        EXPECT_EQ(result.ErrorMessage().find('\n'), std::string::npos) << result.ErrorMessage();
    }
}

TEST_F(PngPicture, SaveReplacesAnExistingFileAndLeavesNothingBehindOnFailure)
{
    ASSERT_TRUE(SavePng(Surface(3, 3, Rgb(255, 0, 0)), Path("shot.png")));
    ASSERT_TRUE(SavePng(Surface(2, 2, Rgb(0, 0, 255)), Path("shot.png")));
    auto loaded = Picture::Load(Path("shot.png"));
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    EXPECT_EQ(loaded->Width(), 2);
    EXPECT_EQ(loaded->Pixels().At(1, 1), Rgb(0, 0, 255));

    EXPECT_FALSE(SavePng(Surface(2, 2), Path("no-such-folder") / "shot.png"));
    EXPECT_FALSE(SavePng(Surface(), Path("empty.png")));
    EXPECT_FALSE(fs::exists(Path("empty.png")));
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "shot.png") << "left behind: " << entry.path();
}

TEST(PictureShared, AnEmptyPictureHasNoPixels)
{
    Picture none;
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(none.Pixels().Empty());
}

} // namespace
} // namespace velmora
