#pragma once
// Where the game's pictures, fonts and sounds are. In this order:
//   1. $VELMORA_ASSETS, taken as it is (a folder without the pictures then gets its own message);
//   2. beside the program as installed: <program folder>/../share/velmora (any prefix, and the
//      whole tree may be moved);
//   3. beside the program in a build tree: <program folder>/assets (the build links it there);
//   4. $XDG_DATA_HOME/velmora (default ~/.local/share/velmora), then velmora in each folder of
//      $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// A folder counts from 2. on only when it holds the caller's probe file (the game names one of
// its pictures). No folder is compiled in: a program copied away from its tree never reads the
// source folder.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// What the search sees of the program and its environment; an unset variable is nullptr.
struct AssetPlaces {
    std::filesystem::path probe;    // relative path of a file that only a real asset folder holds
    std::filesystem::path program;  // the running program's own file; empty when unknown
    const char* assets = nullptr;   // $VELMORA_ASSETS
    const char* dataHome = nullptr; // $XDG_DATA_HOME
    const char* dataDirs = nullptr; // $XDG_DATA_DIRS
    const char* home = nullptr;     // $HOME
};

struct AssetSearch {
    std::filesystem::path folder;             // empty when no folder holds the assets
    std::vector<std::filesystem::path> tried; // every folder looked at, in order
    std::filesystem::path probe;              // the file looked for

    // One line for the player when nothing was found: every place looked at.
    std::string NotFoundMessage() const;
};

// The search itself, on the given places; reads the disk, nothing else.
AssetSearch SearchAssetFolder(const AssetPlaces& places);
// The places of this process: /proc/self/exe and the environment, with `probe` to look for.
AssetPlaces ThisProgramsPlaces(std::filesystem::path probe);
// SearchAssetFolder(ThisProgramsPlaces(probe)).folder: empty when there is none.
std::filesystem::path FindAssetFolder(const std::filesystem::path& probe);

} // namespace velmora
