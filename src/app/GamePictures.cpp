#include "app/GamePictures.h"

#include "app/AssetNames.h"
#include "app/platform/Font.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace velmora {

namespace {

// Loads one picture into `into`; false with `error` set when it cannot be read or has the wrong size.
bool LoadOne(const std::filesystem::path& folder, const assets::PictureAsset& asset, Picture& into, std::string& error)
{
    auto loaded = Picture::Load(folder / asset.path);
    if (!loaded) {
        error = loaded.ErrorMessage();
        return false;
    }
    if (loaded->Width() != asset.width || loaded->Height() != asset.height) {
        error = (folder / asset.path).string() + ": the picture is " + std::to_string(loaded->Width()) + " x "
            + std::to_string(loaded->Height()) + " pixels, the game needs " + std::to_string(asset.width) + " x "
            + std::to_string(asset.height);
        return false;
    }
    into = *loaded;
    return true;
}

template<std::size_t N>
bool LoadAll(const std::filesystem::path& folder, const std::array<assets::PictureAsset, N>& list,
    std::array<Picture, N>& into, std::string& error)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!LoadOne(folder, list[i], into[i], error))
            return false;
    }
    return true;
}

// A sound must be a RIFF/WAVE file we can read; the game stays silent on a bad one, but a
// damaged installation is better told at start-up than found out by a missing win sound.
bool CheckSound(const std::filesystem::path& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    char header[12] {};
    if (!file || !file.read(header, sizeof header)) {
        error = path.string() + ": cannot be read";
        return false;
    }
    if (std::string(header, 4) != "RIFF" || std::string(header + 8, 4) != "WAVE") {
        error = path.string() + ": not a WAVE sound file";
        return false;
    }
    return true;
}

} // namespace

Result<GamePictures> GamePictures::Load(const std::filesystem::path& assetFolder)
{
    GamePictures pictures;
    std::string error;
    const bool ok = LoadAll(assetFolder, assets::kSymbolPictures, pictures.symbols, error)
        && LoadAll(assetFolder, assets::kMarkersOn, pictures.markerOn, error)
        && LoadAll(assetFolder, assets::kMarkersOff, pictures.markerOff, error)
        && LoadAll(assetFolder, assets::kBetButtons, pictures.bet, error)
        && LoadAll(assetFolder, assets::kBetButtonsSelected, pictures.betSelected, error)
        && LoadAll(assetFolder, assets::kLinesButtons, pictures.lines, error)
        && LoadAll(assetFolder, assets::kLinesButtonsSelected, pictures.linesSelected, error)
        && LoadOne(assetFolder, assets::kAutoPlayButton, pictures.autoPlay, error)
        && LoadOne(assetFolder, assets::kStopButton, pictures.autoPlayStop, error)
        && LoadOne(assetFolder, assets::kMenuButton, pictures.menu, error)
        && LoadOne(assetFolder, assets::kScorecardButton, pictures.scoreCard, error)
        && LoadOne(assetFolder, assets::kDoubleUpButton, pictures.doubleUp, error)
        && LoadOne(assetFolder, assets::kTitle, pictures.title, error);
    if (!ok)
        return Error { error };
    return pictures;
}

Result<GamePictures> CheckEveryAsset(const std::filesystem::path& assetFolder)
{
    auto pictures = GamePictures::Load(assetFolder);
    if (!pictures)
        return pictures;

    // The other windows' pictures, which those windows load when they first open.
    const auto mainWindowHas = [](const assets::PictureAsset& asset) {
        const auto in = [&](const auto& list) {
            return std::any_of(list.begin(), list.end(),
                [&](const assets::PictureAsset& listed) { return std::string_view(listed.path) == asset.path; });
        };
        return in(assets::kSymbolPictures) || in(assets::kMarkersOn) || in(assets::kMarkersOff)
            || in(assets::kBetButtons) || in(assets::kBetButtonsSelected) || in(assets::kLinesButtons)
            || in(assets::kLinesButtonsSelected)
            || in(std::array { assets::kAutoPlayButton, assets::kStopButton, assets::kMenuButton,
                assets::kScorecardButton, assets::kDoubleUpButton, assets::kTitle });
    };
    std::string error;
    for (const assets::PictureAsset& asset : assets::kAllPictures) {
        Picture picture;
        if (!mainWindowHas(asset) && !LoadOne(assetFolder, asset, picture, error))
            return Error { error };
    }
    for (const char* sound : assets::kAllSounds) {
        if (!CheckSound(assetFolder / sound, error))
            return Error { error };
    }
    for (const char* font : assets::kAllFonts) {
        auto loaded = Font::Load(assetFolder / font, 12);
        if (!loaded)
            return Error { loaded.ErrorMessage() };
    }
    return pictures;
}

} // namespace velmora
