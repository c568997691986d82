/*
 * Tries an ordered list of folders for a font file and keeps a record of the attempts.
 * FontCache::Get passes the file found on to Font::Load, or, when the result's path is empty,
 * prints the record as its error message. Nothing is cached, so each search looks at the disk
 * afresh.
 */
#include "platform/FontFileSearch.h"

#include <array>

namespace velmora {

namespace fs = std::filesystem;

FontFileSearch FontFileSearch::Find(
    const fs::path& ownFolder, std::string_view fileName, const std::vector<fs::path>& systemFolders)
{
    FontFileSearch search;
    std::vector<fs::path> folders { ownFolder };
    folders.insert(folders.end(), systemFolders.begin(), systemFolders.end());
    for (const fs::path& folder : folders) {
        search.tried.push_back(folder);
        // With an error code the test does not throw: a missing or unreadable folder just counts
        // as a miss.
        std::error_code ec;
        if (fs::is_regular_file(folder / fileName, ec)) {
            search.file = folder / fileName;
            break;
        }
    }
    return search;
}

std::vector<fs::path> FontFileSearch::SystemFolders()
{
    // Debian and Ubuntu (fonts-dejavu-core, fonts-liberation2, and the older fonts-liberation),
    // Fedora, Arch, openSUSE.
    constexpr std::array kFamilyFolders { "truetype/dejavu", "truetype/liberation2", "truetype/liberation",
        "dejavu-sans-fonts", "liberation-sans-fonts", "liberation-sans", "TTF", "truetype" };
    std::vector<fs::path> folders;
    // Roots are the outer loop, so all eight folders under the first root precede any under the
    // second.
    for (const char* root : { "/usr/local/share/fonts", "/usr/share/fonts" })
        for (const char* family : kFamilyFolders)
            folders.push_back(fs::path(root) / family);
    return folders;
}

std::string FontFileSearch::NotFoundMessage(std::string_view fileName) const
{
    std::string text = "cannot find the font " + std::string(fileName) + "; looked in";
    for (std::size_t i = 0; i < tried.size(); ++i)
        text += (i == 0 ? " " : ", ") + tried[i].string();
    return text;
}

} // namespace velmora
