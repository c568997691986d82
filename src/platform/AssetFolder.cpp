#include "platform/AssetFolder.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace velmora {

namespace {

namespace fs = std::filesystem;

bool Set(const char* value) { return value && *value; }

// A folder holds the assets when the probe file is in it: a stray folder of the same name (an
// "assets" folder beside some other program) does not count.
bool HoldsAssets(const fs::path& folder, const fs::path& probe)
{
    std::error_code ec;
    return fs::is_regular_file(folder / probe, ec);
}

// The folders of a colon-separated list, empty entries skipped (as the XDG rules say).
std::vector<fs::path> SplitFolders(const std::string& list)
{
    std::vector<fs::path> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (colon > start)
            folders.emplace_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return folders;
}

} // namespace

AssetSearch SearchAssetFolder(const AssetPlaces& places)
{
    AssetSearch search;
    search.probe = places.probe;
    if (Set(places.assets)) {
        search.folder = places.assets;
        search.tried.push_back(search.folder);
        return search;
    }

    std::vector<fs::path> candidates;
    if (!places.program.empty()) {
        const fs::path dir = places.program.parent_path();
        candidates.push_back((dir.parent_path() / "share" / "velmora").lexically_normal());
        candidates.push_back(dir / "assets");
    }
    // The XDG rules: a relative path in these variables is invalid and ignored.
    if (Set(places.dataHome) && fs::path(places.dataHome).is_absolute())
        candidates.push_back(fs::path(places.dataHome) / "velmora");
    else if (Set(places.home))
        candidates.push_back(fs::path(places.home) / ".local" / "share" / "velmora");
    const std::string dataDirs = Set(places.dataDirs) ? places.dataDirs : "/usr/local/share:/usr/share";
    for (const fs::path& dir : SplitFolders(dataDirs))
        if (dir.is_absolute())
            candidates.push_back(dir / "velmora");

    for (const fs::path& candidate : candidates) {
        // The same folder named twice (XDG_DATA_HOME also in XDG_DATA_DIRS) is looked at once.
        if (std::find(search.tried.begin(), search.tried.end(), candidate) != search.tried.end())
            continue;
        search.tried.push_back(candidate);
        if (HoldsAssets(candidate, places.probe)) {
            search.folder = candidate;
            break;
        }
    }
    return search;
}

std::string AssetSearch::NotFoundMessage() const
{
    std::ostringstream text;
    text << "cannot find the game's pictures (" << probe.string() << "); looked in";
    for (std::size_t i = 0; i < tried.size(); ++i)
        text << (i == 0 ? " " : ", ") << tried[i].string();
    text << "; set VELMORA_ASSETS to the folder that holds them";
    return text.str();
}

AssetPlaces ThisProgramsPlaces(std::filesystem::path probe)
{
    AssetPlaces places;
    places.probe = std::move(probe);
    std::error_code ec;
    places.program = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        places.program.clear();
    places.assets = std::getenv("VELMORA_ASSETS");
    places.dataHome = std::getenv("XDG_DATA_HOME");
    places.dataDirs = std::getenv("XDG_DATA_DIRS");
    places.home = std::getenv("HOME");
    return places;
}

std::filesystem::path FindAssetFolder(const std::filesystem::path& probe)
{
    return SearchAssetFolder(ThisProgramsPlaces(probe)).folder;
}

} // namespace velmora
