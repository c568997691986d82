// Where the game finds its pictures: beside the program as installed or in a build tree, then
// the XDG data folders, never a folder compiled in; the message when nothing is found.

#include "platform/AssetFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("velmora-assetfolder-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The file a real asset folder holds, as the caller names it to the search.
    static constexpr const char* kProbe = "pictures/probe.png";

    // A folder holding the probe file.
    fs::path Assets(const fs::path& relative)
    {
        const fs::path folder = root / relative;
        fs::create_directories((folder / kProbe).parent_path());
        std::ofstream(folder / kProbe) << "png";
        return folder;
    }
    static AssetPlaces Places()
    {
        AssetPlaces places;
        places.probe = kProbe;
        return places;
    }
    fs::path Program(const fs::path& relative)
    {
        const fs::path program = root / relative;
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "elf";
        return program;
    }

    fs::path root;
};

TEST_F(AssetFolderTest, InstalledTreeFoundBesideTheProgramWhereverItIsMoved)
{
    const fs::path share = Assets("moved/usr/share/velmora");
    Assets("xdg/velmora"); // found later in the order, so not chosen
    AssetPlaces places = Places();
    places.program = Program("moved/usr/bin/velmora");
    const std::string xdg = (root / "xdg").string(); // the places hold pointers into it
    places.dataDirs = xdg.c_str();
    const AssetSearch search = SearchAssetFolder(places);
    EXPECT_EQ(search.folder, share);
    EXPECT_EQ(search.tried, std::vector<fs::path> { share });
}

TEST_F(AssetFolderTest, BuildTreeFoundThroughTheAssetsBesideTheProgram)
{
    const fs::path assets = Assets("build/assets");
    AssetPlaces places = Places();
    places.program = Program("build/velmora");
    const std::string none = (root / "none").string();
    places.dataDirs = none.c_str();
    EXPECT_EQ(SearchAssetFolder(places).folder, assets);
}

TEST_F(AssetFolderTest, XdgDataFoldersInOrderAfterTheProgramsOwn)
{
    const std::string dataHome = (root / "home-data").string();
    const std::string dirs = "relative/ignored::" + (root / "first").string() + ":" + (root / "second").string();
    AssetPlaces places = Places();
    places.program = Program("lone/velmora");
    places.dataDirs = dirs.c_str();

    // Nothing yet: every place is listed, relative entries and empty ones skipped.
    places.dataHome = dataHome.c_str();
    AssetSearch search = SearchAssetFolder(places);
    EXPECT_TRUE(search.folder.empty());
    EXPECT_EQ(search.tried,
        (std::vector<fs::path> { root / "share/velmora", root / "lone/assets", root / "home-data/velmora",
            root / "first/velmora", root / "second/velmora" }));

    const fs::path second = Assets("second/velmora");
    EXPECT_EQ(SearchAssetFolder(places).folder, second);
    // A folder named velmora without the pictures does not stop the search.
    fs::create_directories(root / "first/velmora");
    EXPECT_EQ(SearchAssetFolder(places).folder, second);
    const fs::path first = Assets("first/velmora");
    EXPECT_EQ(SearchAssetFolder(places).folder, first);
    const fs::path home = Assets("home-data/velmora");
    EXPECT_EQ(SearchAssetFolder(places).folder, home);
}

TEST_F(AssetFolderTest, UnsetXdgVariablesTakeTheirDefaults)
{
    const std::string home = (root / "user").string();
    AssetPlaces places = Places();
    places.home = home.c_str();
    const fs::path data = Assets("user/.local/share/velmora");
    const AssetSearch search = SearchAssetFolder(places);
    EXPECT_EQ(search.folder, data);

    places.home = nullptr;
    const std::string relative = "not/absolute";
    places.dataHome = relative.c_str();
    const AssetSearch none = SearchAssetFolder(places);
    EXPECT_EQ(none.tried, (std::vector<fs::path> { "/usr/local/share/velmora", "/usr/share/velmora" }));
}

TEST_F(AssetFolderTest, EnvironmentOverrideIsTakenAsItIs)
{
    Assets("usr/share/velmora");
    AssetPlaces places = Places();
    places.program = Program("usr/bin/velmora");
    places.assets = "/nowhere/assets"; // its missing pictures are named when they are loaded
    const AssetSearch search = SearchAssetFolder(places);
    EXPECT_EQ(search.folder, fs::path("/nowhere/assets"));
    places.assets = ""; // set but empty: as if unset
    EXPECT_EQ(SearchAssetFolder(places).folder, root / "usr/share/velmora");
}

TEST_F(AssetFolderTest, NotFoundMessageIsOneLineNamingEveryPlace)
{
    AssetPlaces places = Places();
    places.program = Program("lone/velmora");
    const std::string dirs = (root / "xdg").string();
    places.dataDirs = dirs.c_str();
    const std::string message = SearchAssetFolder(places).NotFoundMessage();
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const fs::path& place : { root / "share/velmora", root / "lone/assets", root / "xdg/velmora" })
        EXPECT_NE(message.find(place.string()), std::string::npos) << message;
    EXPECT_NE(message.find("VELMORA_ASSETS"), std::string::npos);
    EXPECT_NE(message.find(kProbe), std::string::npos) << message;
}

TEST_F(AssetFolderTest, OnlyTheCallersProbeFileMakesAFolderCount)
{
    const fs::path folder = Assets("usr/share/velmora");
    AssetPlaces places = Places();
    places.program = Program("usr/bin/velmora");
    EXPECT_EQ(SearchAssetFolder(places).folder, folder);
    // The same folder, searched for another caller's file, is not taken.
    places.probe = "title.png";
    std::ofstream(folder / "other.png") << "png";
    EXPECT_TRUE(SearchAssetFolder(places).folder.empty());
    std::ofstream(folder / "title.png") << "png";
    EXPECT_EQ(SearchAssetFolder(places).folder, folder);
}

} // namespace
} // namespace velmora
