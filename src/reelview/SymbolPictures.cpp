/*
 * Loads pictures from the asset folder and accepts each only at its listed size, so a caller gets
 * the complete set or the first error met.
 */
#include "reelview/SymbolPictures.h"

#include <string>

namespace velmora {

Result<Picture> LoadPictureAsset(const std::filesystem::path& assetFolder, const assets::PictureAsset& asset)
{
    auto loaded = Picture::Load(assetFolder / asset.path);
    if (!loaded)
        return Error { loaded.ErrorMessage() };
    // Reels cut quarters from a picture's own size, so another size would not fit their cells.
    if (loaded->Width() != asset.width || loaded->Height() != asset.height) {
        return Error { (assetFolder / asset.path).string() + ": the picture is " + std::to_string(loaded->Width())
            + " x " + std::to_string(loaded->Height()) + " pixels, the game needs " + std::to_string(asset.width)
            + " x " + std::to_string(asset.height) };
    }
    return loaded;
}

Result<SymbolPictures> LoadSymbolPictures(const std::filesystem::path& assetFolder)
{
    SymbolPictures pictures;
    // The index is the symbol id; one failure drops the pictures already loaded.
    for (std::size_t id = 0; id < pictures.size(); ++id) {
        auto loaded = LoadPictureAsset(assetFolder, assets::kSymbolPictures[id]);
        if (!loaded)
            return Error { loaded.ErrorMessage() };
        pictures[id] = std::move(loaded.Value());
    }
    return pictures;
}

} // namespace velmora
