#pragma once
// Where a font file is. The game's own font folder is looked in first (a build tree reaches the
// source tree's copies through it); a game installed from its package has none there and takes
// the system's copy of the same file, from the folders where Linux distributions put their
// TrueType fonts (the package depends on the distribution's font packages instead of carrying
// copies of them).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct FontFileSearch {
    std::filesystem::path file;               // empty when no folder holds it
    std::vector<std::filesystem::path> tried; // every folder looked in, in order

    // One line when the file was not found: its name and every folder looked in.
    std::string NotFoundMessage(std::string_view fileName) const;

    // The first of ownFolder, then systemFolders, that holds a file of that name.
    static FontFileSearch Find(const std::filesystem::path& ownFolder, std::string_view fileName,
        const std::vector<std::filesystem::path>& systemFolders = SystemFolders());
    // The system's font folders in the order they are looked in: those an administrator fills
    // (/usr/local/share/fonts) before those of the distribution's packages (/usr/share/fonts).
    static std::vector<std::filesystem::path> SystemFolders();
};

} // namespace velmora
