#include "app/GamePictures.h"

#include "assets/AssetNames.h"
#include "platform/Font.h"
#include "platform/FontFileSearch.h"
#include "reelview/SymbolPictures.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

// Where an installed game's fonts come from; its Debian package depends on these.
constexpr const char* kFontPackages
    = "on Debian the packages fonts-dejavu-core and fonts-liberation2 install the fonts";

// Loads one picture into `into`; false with `error` set when it cannot be read or has the wrong size.
bool LoadOne(const std::filesystem::path& folder, const assets::PictureAsset& asset, Picture& into, std::string& error)
{
    auto loaded = LoadPictureAsset(folder, asset);
    if (!loaded) {
        error = loaded.ErrorMessage();
        return false;
    }
    into = std::move(loaded.Value());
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

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(static_cast<unsigned char>(bytes[at]))
        | std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8
        | std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16
        | std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// A sound must be a RIFF/WAVE file with a format and a data chunk inside the file. The game
// plays on without a bad one, but a damaged installation is better told at start-up than found
// out by a missing win sound. Nothing when the sound is fine.
std::optional<std::string> CheckSound(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (!file || bytes.empty())
        return path.string() + ": cannot be read";
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return path.string() + ": not a WAVE sound file";
    bool haveFormat = false;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = LittleEndian32(bytes, at + 4);
        if (at + 8 + size > bytes.size())
            break; // a truncated file: what is there is still checked below
        haveFormat = haveFormat || (bytes.compare(at, 4, "fmt ") == 0 && size >= 16);
        haveData = haveData || bytes.compare(at, 4, "data") == 0;
        at += 8 + std::size_t(size) + (size & 1);
    }
    if (!haveFormat || !haveData)
        return path.string() + ": a damaged WAVE sound file";
    return std::nullopt;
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

Result<GamePictures> CheckEveryAsset(const std::filesystem::path& assetFolder, std::vector<std::string>& soundProblems)
{
    auto pictures = GamePictures::Load(assetFolder);
    if (!pictures)
        return pictures;

    // The other windows' pictures, which those windows load when they first open (the symbols
    // and the title they are handed).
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
    // The game can be played without a sound, so a bad one is noted, not refused.
    soundProblems.clear();
    for (const char* sound : assets::kAllSounds) {
        if (auto problem = CheckSound(assetFolder / sound))
            soundProblems.push_back(*problem + "; the game plays on without this sound");
    }
    // An installed game has no fonts of its own: it takes the system's copies.
    for (const char* font : assets::kAllFonts) {
        const std::filesystem::path listed(font);
        const std::string fileName = listed.filename().string();
        const FontFileSearch search = FontFileSearch::Find(assetFolder / listed.parent_path(), fileName);
        if (search.file.empty())
            return Error { search.NotFoundMessage(fileName) + " (" + kFontPackages + ")" };
        auto loaded = Font::Load(search.file, 12);
        if (!loaded)
            return Error { loaded.ErrorMessage() };
    }
    return pictures;
}

} // namespace velmora
