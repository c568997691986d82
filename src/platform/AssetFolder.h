#pragma once
// Where the game's pictures, fonts and sounds are: $VELMORA_ASSETS, else the assets folder next
// to (or one level above) the executable, else the source tree's assets folder.

#include <filesystem>

namespace velmora {

std::filesystem::path FindAssetFolder();

} // namespace velmora
