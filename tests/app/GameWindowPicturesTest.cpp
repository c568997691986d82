// The start-up check of every asset file: a missing or damaged picture or font is named before
// the game touches anything, a bad sound gets one line and does not stop the game, and the main
// window's pictures come back decoded once.

#include "app/GamePictures.h"
#include "app/GameWindowRig.h"
#include "assets/AssetNames.h"
#include "platform/FontFileSearch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::kAssetFolder;
using test::ScratchFolder;

TEST(CheckEveryAsset, GivesTheMainWindowsPicturesWhenEverythingIsThere)
{
    std::vector<std::string> soundProblems { "left over from an earlier check" };
    auto pictures = CheckEveryAsset(kAssetFolder, soundProblems);
    ASSERT_TRUE(pictures) << pictures.ErrorMessage();
    EXPECT_TRUE(soundProblems.empty()) << soundProblems.front();
    EXPECT_EQ(pictures->symbols[11].Width(), 128);
    EXPECT_EQ(pictures->markerOn[8].Height(), 42);
    EXPECT_EQ(pictures->betSelected[4].Width(), 80);
    EXPECT_EQ(pictures->title.Width(), 150);
}

struct Damage {
    const char* file;
    const char* content;      // nullptr: the file is removed (unless it is cut)
    std::intmax_t cutTo = -1; // 0 or more: the file is cut off after this many bytes
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.file; }

// A copy of the committed assets with some files removed or overwritten.
std::filesystem::path DamagedCopy(const ScratchFolder& scratch, std::initializer_list<Damage> damages)
{
    const std::filesystem::path folder = scratch.Path() / "assets";
    std::filesystem::copy(kAssetFolder, folder, std::filesystem::copy_options::recursive);
    for (const Damage& damage : damages) {
        if (damage.cutTo >= 0) {
            std::filesystem::resize_file(folder / damage.file, std::uintmax_t(damage.cutTo));
        } else if (damage.content) {
            std::ofstream(folder / damage.file, std::ios::binary | std::ios::trunc) << damage.content;
        } else {
            std::filesystem::remove(folder / damage.file);
        }
    }
    return folder;
}

std::string FileName(const char* path) { return std::filesystem::path(path).filename().string(); }

// "sounds/QL-Win.wav" names its case "sounds_QL_Win_wav".
std::string CaseName(const ::testing::TestParamInfo<Damage>& info)
{
    std::string name = info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class CheckEveryAssetDamage : public ::testing::TestWithParam<Damage> { };

TEST_P(CheckEveryAssetDamage, NamesTheFile)
{
    const Damage damage = GetParam();
    ScratchFolder scratch;
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(DamagedCopy(scratch, { damage }), soundProblems);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.ErrorMessage().find(FileName(damage.file)), std::string::npos) << checked.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Files, CheckEveryAssetDamage,
    ::testing::Values(Damage { "symbols/symbol09.png", nullptr }, Damage { "buttons/bet20_sel.png", "not a picture" },
        Damage { "doubleup/ace_clubs.png", nullptr }, Damage { "operator/arrow_down.png", nullptr },
        Damage { "fonts/DejaVuSans-Bold.ttf", "not a font" }),
    CaseName);

// The game plays on without a sound: the check passes, with one line naming each bad sound.
class CheckEveryAssetBadSound : public ::testing::TestWithParam<Damage> { };

TEST_P(CheckEveryAssetBadSound, IsOneLineNotAnError)
{
    const Damage damage = GetParam();
    ScratchFolder scratch;
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(DamagedCopy(scratch, { damage }), soundProblems);
    ASSERT_TRUE(checked) << checked.ErrorMessage();
    EXPECT_EQ(checked->title.Width(), 150) << "the pictures still come back";
    ASSERT_EQ(soundProblems.size(), 1u);
    EXPECT_NE(soundProblems[0].find(FileName(damage.file)), std::string::npos) << soundProblems[0];
    EXPECT_EQ(soundProblems[0].find('\n'), std::string::npos) << soundProblems[0];
}

INSTANTIATE_TEST_SUITE_P(Files, CheckEveryAssetBadSound,
    ::testing::Values(Damage { "sounds/QL-Win.wav", nullptr }, Damage { "sounds/default.wav", nullptr },
        Damage { "sounds/DU-Ding.wav", "RIFF....AVI " }, Damage { "sounds/DU-Clonk.wav", "" },
        // Its header and format are whole, the samples are cut off.
        Damage { "sounds/QL-QuietClonk.wav", nullptr, 40 }),
    CaseName);

TEST(CheckEveryAsset, ABadSoundDoesNotHideAMissingPicture)
{
    ScratchFolder scratch;
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(
        DamagedCopy(scratch, { { "sounds/QL-Win.wav", nullptr }, { "markers/line7_off.png", nullptr } }),
        soundProblems);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.ErrorMessage().find("line7_off.png"), std::string::npos) << checked.ErrorMessage();
}

TEST(CheckEveryAsset, EveryBadSoundHasItsOwnLine)
{
    ScratchFolder scratch;
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(
        DamagedCopy(scratch, { { "sounds/QL-Win.wav", nullptr }, { "sounds/DU-Ding.wav", "not a sound" } }),
        soundProblems);
    ASSERT_TRUE(checked) << checked.ErrorMessage();
    ASSERT_EQ(soundProblems.size(), 2u);
    EXPECT_NE(soundProblems[0].find("QL-Win.wav"), std::string::npos) << soundProblems[0];
    EXPECT_NE(soundProblems[1].find("DU-Ding.wav"), std::string::npos) << soundProblems[1];
}

// An installed game has no fonts of its own: the check takes the system's copies, which its
// package depends on.
TEST(CheckEveryAsset, FontsMissingFromTheAssetFolderAreTheSystems)
{
    ScratchFolder scratch;
    const std::filesystem::path folder = DamagedCopy(scratch, {});
    std::filesystem::remove_all(folder / "fonts");
    for (const char* font : assets::kAllFonts) {
        const std::string fileName = FileName(font);
        if (FontFileSearch::Find(folder / "fonts", fileName).file.empty())
            GTEST_SKIP() << "the system has no " << fileName << " (Debian: fonts-dejavu-core, fonts-liberation2)";
    }
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(folder, soundProblems);
    EXPECT_TRUE(checked) << checked.ErrorMessage();
}

TEST(CheckEveryAsset, APictureOfTheWrongSizeIsNamed)
{
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "assets";
    std::filesystem::copy(kAssetFolder, folder, std::filesystem::copy_options::recursive);
    // A marker picture where the title belongs.
    std::filesystem::copy_file(
        folder / "markers/line1_on.png", folder / "title.png", std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> soundProblems;
    auto checked = CheckEveryAsset(folder, soundProblems);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.ErrorMessage().find("title.png"), std::string::npos) << checked.ErrorMessage();
    EXPECT_NE(checked.ErrorMessage().find("150 x 50"), std::string::npos) << checked.ErrorMessage();
}

} // namespace
} // namespace velmora
