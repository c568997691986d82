/*
 * Fills one DoubleUpPictures from the files that the asset names give and returns either the full
 * set or an error, so a caller does not receive a partly loaded set.
 */
#include "doubleup/DoubleUpPictures.h"

#include "assets/AssetNames.h"

namespace velmora {

Result<DoubleUpPictures> DoubleUpPictures::Load(const std::filesystem::path& assetFolder)
{
    DoubleUpPictures pictures;
    std::string error;
    // Once one load has failed, the shared error text makes the remaining calls return without
    // reading their files, so the message kept belongs to the first failure in the order below. An
    // empty text is what counts as success.
    auto load = [&](const assets::PictureAsset& asset, Picture& into) {
        if (!error.empty())
            return;
        Result<Picture> loaded = Picture::Load(assetFolder / asset.path);
        if (loaded)
            into = loaded.Value();
        else
            error = loaded.ErrorMessage();
    };
    load(assets::kCardBack, pictures.cardBack);
    load(assets::kAceSpades, pictures.cardFaces[0]);
    load(assets::kAceClubs, pictures.cardFaces[1]);
    load(assets::kAceHearts, pictures.cardFaces[2]);
    load(assets::kAceDiamonds, pictures.cardFaces[3]);
    load(assets::kSuitSpades, pictures.suitIcons[0]);
    load(assets::kSuitClubs, pictures.suitIcons[1]);
    load(assets::kSuitHearts, pictures.suitIcons[2]);
    load(assets::kSuitDiamonds, pictures.suitIcons[3]);
    load(assets::kRedButton, pictures.redButton);
    load(assets::kBlackButton, pictures.blackButton);
    load(assets::kTakeWinButton, pictures.takeWinButton);
    load(assets::kDoubleUpBar, pictures.bar);
    if (!error.empty())
        return Error { error };
    return pictures;
}

} // namespace velmora
