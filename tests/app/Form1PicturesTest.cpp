// The start-up check of every asset file: a missing or damaged file is named before the game
// touches anything, and the main window's pictures come back decoded once.

#include "app/AssetNames.h"
#include "app/Form1Rig.h"
#include "app/GamePictures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmora {
namespace {

using testing::kAssetFolder;
using testing::ScratchFolder;

// Checks the asset folder as shipped, then scratch copies in which exactly one file has been
// removed, overwritten or swapped. The intact folder must give a result that tests true and leads
// to the pictures. Each damaged copy must give a failure whose message names the file. The damage
// is done to a copy, so the folder the other tests use stays as it was.
TEST(CheckEveryAsset, GivesTheMainWindowsPicturesWhenEverythingIsThere)
{
    auto pictures = CheckEveryAsset(kAssetFolder);
    ASSERT_TRUE(pictures) << pictures.ErrorMessage();
    EXPECT_EQ(pictures->symbols[11].Width(), 128);
    EXPECT_EQ(pictures->markerOn[8].Height(), 42);
    EXPECT_EQ(pictures->betSelected[4].Width(), 80);
    EXPECT_EQ(pictures->title.Width(), 150);
}

struct Damage {
    const char* file;
    const char* content; // nullptr: the file is removed
};

class CheckEveryAssetDamage : public ::testing::TestWithParam<Damage> { };

TEST_P(CheckEveryAssetDamage, NamesTheFile)
{
    const Damage damage = GetParam();
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "assets";
    std::filesystem::copy(kAssetFolder, folder, std::filesystem::copy_options::recursive);
    if (damage.content) {
        // The stream is a temporary that closes at the end of this statement, so the new bytes are
        // in the file before the check reads it.
        std::ofstream(folder / damage.file, std::ios::binary | std::ios::trunc) << damage.content;
    } else {
        std::filesystem::remove(folder / damage.file);
    }
    auto checked = CheckEveryAsset(folder);
    ASSERT_FALSE(checked);
    // Only the last part of the path is looked for: for symbols/symbol09.png the message must
    // contain symbol09.png, with or without its folder.
    EXPECT_NE(checked.ErrorMessage().find(std::filesystem::path(damage.file).filename().string()), std::string::npos)
        << checked.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Files, CheckEveryAssetDamage,
    ::testing::Values(Damage { "symbols/symbol09.png", nullptr }, Damage { "buttons/bet20_sel.png", "not a picture" },
        Damage { "doubleup/ace_clubs.png", nullptr }, Damage { "operator/arrow_down.png", nullptr },
        Damage { "sounds/QL-Win.wav", nullptr }, Damage { "sounds/DU-Ding.wav", "RIFF....AVI " },
        Damage { "fonts/DejaVuSans-Bold.ttf", "not a font" }));

TEST(CheckEveryAsset, APictureOfTheWrongSizeIsNamed)
{
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "assets";
    std::filesystem::copy(kAssetFolder, folder, std::filesystem::copy_options::recursive);
    // A marker picture where the title belongs.
    std::filesystem::copy_file(
        folder / "markers/line1_on.png", folder / "title.png", std::filesystem::copy_options::overwrite_existing);
    auto checked = CheckEveryAsset(folder);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.ErrorMessage().find("title.png"), std::string::npos) << checked.ErrorMessage();
    // The swapped-in file is itself a good picture, so only its size gives it away, and the
    // message must state the size expected.
    EXPECT_NE(checked.ErrorMessage().find("150 x 50"), std::string::npos) << checked.ErrorMessage();
}

} // namespace
} // namespace velmora
