// Where a font file is found: the game's own folder first, then the system's font folders in
// their order; the message when none holds it.

#include "platform/FontFileSearch.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class FontFileSearchTest : public ::testing::Test {
protected:
    // A folder under the scratch folder, holding the named files.
    fs::path Folder(const std::string& name, std::initializer_list<const char*> files = {})
    {
        const fs::path folder = m_scratch.Path() / name;
        fs::create_directories(folder);
        for (const char* file : files)
            std::ofstream(folder / file) << "font";
        return folder;
    }

private:
    test::TempFolder m_scratch;
};

TEST_F(FontFileSearchTest, TheFirstFolderThatHoldsTheFileWins)
{
    const fs::path own = Folder("own", { "Sans.ttf" });
    const fs::path local = Folder("local", { "Sans.ttf", "Serif.ttf" });
    const fs::path system = Folder("system", { "Sans.ttf", "Serif.ttf", "Mono.ttf" });
    // A folder of the file's name is not the file.
    fs::create_directories(own / "Mono.ttf");
    const std::vector<fs::path> systemFolders { local, system };

    struct Case {
        const char* file;
        fs::path found;
        std::vector<fs::path> tried;
    };
    for (const Case& c :
        { Case { "Sans.ttf", own / "Sans.ttf", { own } }, Case { "Serif.ttf", local / "Serif.ttf", { own, local } },
            Case { "Mono.ttf", system / "Mono.ttf", { own, local, system } } }) {
        const FontFileSearch search = FontFileSearch::Find(own, c.file, systemFolders);
        EXPECT_EQ(search.file, c.found) << c.file;
        EXPECT_EQ(search.tried, c.tried) << c.file;
    }
}

TEST_F(FontFileSearchTest, AFileNowhereIsNamedWithEveryFolderLookedIn)
{
    const fs::path own = Folder("installed") / "fonts"; // an installed game has no fonts folder
    const fs::path system = Folder("system", { "Sans.ttf" });
    const FontFileSearch search = FontFileSearch::Find(own, "Bold.ttf", { system });
    EXPECT_TRUE(search.file.empty());
    EXPECT_EQ(search.tried, (std::vector<fs::path> { own, system }));
    const std::string message = search.NotFoundMessage("Bold.ttf");
    EXPECT_EQ(message, "cannot find the font Bold.ttf; looked in " + own.string() + ", " + system.string());
}

// The folders Debian's font packages install into are among the system's, in the order that
// puts an administrator's fonts before the distribution's.
TEST(FontFileSearchSystem, LooksWhereDebiansFontPackagesPutTheFonts)
{
    const std::vector<fs::path> folders = FontFileSearch::SystemFolders();
    const auto at = [&](const fs::path& folder) { return std::find(folders.begin(), folders.end(), folder); };
    for (const char* folder :
        { "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2", "/usr/local/share/fonts/TTF" })
        EXPECT_NE(at(folder), folders.end()) << folder;
    EXPECT_LT(at("/usr/local/share/fonts/truetype/dejavu"), at("/usr/share/fonts/truetype/dejavu"));
    EXPECT_LT(at("/usr/share/fonts/truetype/liberation2"), at("/usr/share/fonts/truetype/liberation"))
        << "Liberation 2, which the game's own copies are, before the older Liberation 1";
}

} // namespace
} // namespace velmora
