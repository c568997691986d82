#pragma once
// Every picture the main window shows, loaded once at start-up from the asset folder: the reel
// symbols, the pay-line markers, the wager buttons, the side buttons and the title. Loading
// either gives all of them or a message naming the first file that could not be read.

#include "paytable/PayMath.h"
#include "platform/Picture.h"
#include "platform/Result.h"
#include "reelview/SymbolPictures.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

struct GamePictures {
    SymbolPictures symbols;
    std::array<Picture, 9> markerOn; // pay line 1..9 at [0..8], 35 x 42
    std::array<Picture, 9> markerOff;
    std::array<Picture, kBetsPerLine.size()> bet; // bet button 1.. at [0..], 80 x 50
    std::array<Picture, kBetsPerLine.size()> betSelected;
    std::array<Picture, kLineChoices.size()> lines; // lines button 1.. at [0..], 80 x 50
    std::array<Picture, kLineChoices.size()> linesSelected;
    Picture autoPlay; // the Auto-Play and Stop looks of the AutoPlay button
    Picture autoPlayStop;
    Picture menu;
    Picture scoreCard;
    Picture doubleUp;
    Picture title;

    static Result<GamePictures> Load(const std::filesystem::path& assetFolder);
};

// Checks that every asset file the game uses (pictures, sounds, fonts) is there and readable
// (a font in the asset folder's fonts/ or else the system's copy: FontFileSearch),
// before anything else is touched, and hands back the main window's pictures so they are
// decoded only once. A missing or unreadable picture or font is an error naming the first such
// file: the game cannot show itself without it. A bad sound is not: `soundProblems` gets one
// line for each, naming the file, and the game plays on without it.
Result<GamePictures> CheckEveryAsset(const std::filesystem::path& assetFolder, std::vector<std::string>& soundProblems);

} // namespace velmora
