#pragma once
// The reel symbols' pictures, loaded once by the program and shown by every window that draws
// symbols: the reels, the recall of the last games and the score card.

#include "assets/AssetNames.h"
#include "platform/Picture.h"
#include "platform/Result.h"

#include <array>
#include <filesystem>

namespace velmora {

// Symbol id 0..12 at [0..12], each 128 x 128.
using SymbolPictures = std::array<Picture, assets::kSymbolCount>;

// Loads one listed picture from the asset folder; the error names the file that cannot be read
// or that has another size than the list gives.
Result<Picture> LoadPictureAsset(const std::filesystem::path& assetFolder, const assets::PictureAsset& asset);

// Loads every symbol picture; the error names the first that cannot be loaded.
Result<SymbolPictures> LoadSymbolPictures(const std::filesystem::path& assetFolder);

} // namespace velmora
