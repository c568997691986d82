// The symbol pictures the program loads once for every window that draws symbols.

#include "reelview/SymbolPictures.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(VELMORA_SOURCE_DIR) / "assets";

TEST(SymbolPictures, EverySymbolLoadsAtItsListedSize)
{
    auto loaded = LoadSymbolPictures(kAssets);
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    for (std::size_t id = 0; id < loaded.Value().size(); ++id) {
        EXPECT_EQ(loaded.Value()[id].Width(), assets::kSymbolPictures[id].width) << id;
        EXPECT_EQ(loaded.Value()[id].Height(), assets::kSymbolPictures[id].height) << id;
    }
}

TEST(SymbolPictures, AMissingOrMisSizedPictureIsNamed)
{
    // A copy of the symbols in which one picture is gone, or another's stands in its place.
    struct Case {
        const char* what;
        int symbol;
        const char* standIn; // copied over the symbol's file; nullptr: the file is removed
        const char* named;
    };
    const Case cases[] = {
        { "missing", 9, nullptr, "symbol09.png" },
        { "the wrong size", 4, "icon.png", "symbol04.png: the picture is 32 x 32 pixels, the game needs 128 x 128" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        fs::create_directories(folder.Path() / "symbols");
        for (const assets::PictureAsset& symbol : assets::kSymbolPictures)
            fs::copy_file(kAssets / symbol.path, folder.Path() / symbol.path);
        const fs::path target = folder.Path() / assets::SymbolPicture(c.symbol).path;
        fs::remove(target);
        if (c.standIn)
            fs::copy_file(kAssets / c.standIn, target);
        auto loaded = LoadSymbolPictures(folder.Path());
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(c.named), std::string::npos) << loaded.ErrorMessage();
    }
}

} // namespace
} // namespace velmora
