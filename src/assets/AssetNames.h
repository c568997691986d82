#pragma once
// Every picture, sound and font file the game loads, as paths relative to the assets folder,
// with each picture's size in pixels. tools/assets/generate.py writes these files: when a
// picture is added, renamed or resized there, change it here too (AssetsTest checks both agree).
// It depends only on the pure pay math (the wager's bets and lines name the button pictures), so
// any layer can name an asset.

#include "paytable/PayMath.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::assets {

struct PictureAsset {
    const char* path;
    int width;
    int height;
};

// Returned for an argument that names no picture (symbol 13, line 0, a bet of 3, ...).
// Its width is 0, so a caller can tell it apart without comparing strings.
inline constexpr PictureAsset kNoPicture { "", 0, 0 };

inline constexpr int kSymbolCount = 13;
using velmora::kBetsPerLine;
using velmora::kLineChoices;
using velmora::kLineCount;

// ---- Reel symbols (opaque, 128 x 128) ---------------------------------------------------

inline constexpr std::array<PictureAsset, kSymbolCount> kSymbolPictures { {
    { "symbols/symbol00.png", 128, 128 }, // kiwi fruit
    { "symbols/symbol01.png", 128, 128 }, // K with a crown
    { "symbols/symbol02.png", 128, 128 }, // mango
    { "symbols/symbol03.png", 128, 128 }, // 10
    { "symbols/symbol04.png", 128, 128 }, // 9
    { "symbols/symbol05.png", 128, 128 }, // strawberries
    { "symbols/symbol06.png", 128, 128 }, // A
    { "symbols/symbol07.png", 128, 128 }, // Q with a crown
    { "symbols/symbol08.png", 128, 128 }, // tulip
    { "symbols/symbol09.png", 128, 128 }, // apple, the scatter
    { "symbols/symbol10.png", 128, 128 }, // J
    { "symbols/symbol11.png", 128, 128 }, // koala, the wild
    { "symbols/symbol12.png", 128, 128 }, // lorikeet
} };

constexpr PictureAsset SymbolPicture(int id)
{
    return id >= 0 && id < kSymbolCount ? kSymbolPictures[std::size_t(id)] : kNoPicture;
}

// ---- Pay-line markers (35 x 42), left of the reels -------------------------------------

inline constexpr std::array<PictureAsset, kLineCount> kMarkersOn { {
    { "markers/line1_on.png", 35, 42 },
    { "markers/line2_on.png", 35, 42 },
    { "markers/line3_on.png", 35, 42 },
    { "markers/line4_on.png", 35, 42 },
    { "markers/line5_on.png", 35, 42 },
    { "markers/line6_on.png", 35, 42 },
    { "markers/line7_on.png", 35, 42 },
    { "markers/line8_on.png", 35, 42 },
    { "markers/line9_on.png", 35, 42 },
} };

inline constexpr std::array<PictureAsset, kLineCount> kMarkersOff { {
    { "markers/line1_off.png", 35, 42 },
    { "markers/line2_off.png", 35, 42 },
    { "markers/line3_off.png", 35, 42 },
    { "markers/line4_off.png", 35, 42 },
    { "markers/line5_off.png", 35, 42 },
    { "markers/line6_off.png", 35, 42 },
    { "markers/line7_off.png", 35, 42 },
    { "markers/line8_off.png", 35, 42 },
    { "markers/line9_off.png", 35, 42 },
} };

// line is 1..9; enabled picks the bright look, otherwise the dimmed one.
constexpr PictureAsset MarkerPicture(int line, bool enabled)
{
    if (line < 1 || line > kLineCount)
        return kNoPicture;
    return enabled ? kMarkersOn[std::size_t(line - 1)] : kMarkersOff[std::size_t(line - 1)];
}

// ---- Wager buttons (80 x 50, black background) ------------------------------------------

inline constexpr std::array<PictureAsset, kBetsPerLine.size()> kBetButtons { {
    { "buttons/bet1.png", 80, 50 },
    { "buttons/bet2.png", 80, 50 },
    { "buttons/bet5.png", 80, 50 },
    { "buttons/bet10.png", 80, 50 },
    { "buttons/bet20.png", 80, 50 },
} };

inline constexpr std::array<PictureAsset, kBetsPerLine.size()> kBetButtonsSelected { {
    { "buttons/bet1_sel.png", 80, 50 },
    { "buttons/bet2_sel.png", 80, 50 },
    { "buttons/bet5_sel.png", 80, 50 },
    { "buttons/bet10_sel.png", 80, 50 },
    { "buttons/bet20_sel.png", 80, 50 },
} };

inline constexpr std::array<PictureAsset, kLineChoices.size()> kLinesButtons { {
    { "buttons/lines1.png", 80, 50 },
    { "buttons/lines3.png", 80, 50 },
    { "buttons/lines5.png", 80, 50 },
    { "buttons/lines7.png", 80, 50 },
    { "buttons/lines9.png", 80, 50 },
} };

inline constexpr std::array<PictureAsset, kLineChoices.size()> kLinesButtonsSelected { {
    { "buttons/lines1_sel.png", 80, 50 },
    { "buttons/lines3_sel.png", 80, 50 },
    { "buttons/lines5_sel.png", 80, 50 },
    { "buttons/lines7_sel.png", 80, 50 },
    { "buttons/lines9_sel.png", 80, 50 },
} };

// Whether every entry of a list names a picture: a list longer than its entries (a bet added to
// the pay math without its pictures) leaves empty ones.
template<std::size_t N> constexpr bool EveryPictureNamed(const std::array<PictureAsset, N>& list)
{
    for (const PictureAsset& picture : list) {
        if (picture.path == nullptr || picture.width == 0)
            return false;
    }
    return true;
}
static_assert(EveryPictureNamed(kBetButtons) && EveryPictureNamed(kBetButtonsSelected),
    "every bet per line of the pay math needs its two button pictures");
static_assert(EveryPictureNamed(kLinesButtons) && EveryPictureNamed(kLinesButtonsSelected),
    "every line choice of the pay math needs its two button pictures");

// betPerLine is one of kBetsPerLine; selected gives the yellow-lettered look.
constexpr PictureAsset BetButton(int betPerLine, bool selected)
{
    for (std::size_t i = 0; i < kBetsPerLine.size(); ++i) {
        if (kBetsPerLine[i] == betPerLine)
            return selected ? kBetButtonsSelected[i] : kBetButtons[i];
    }
    return kNoPicture;
}

// lines is one of kLineChoices; selected gives the yellow-lettered look.
constexpr PictureAsset LinesButton(int lines, bool selected)
{
    for (std::size_t i = 0; i < kLineChoices.size(); ++i) {
        if (kLineChoices[i] == lines)
            return selected ? kLinesButtonsSelected[i] : kLinesButtons[i];
    }
    return kNoPicture;
}

// ---- Side buttons, title and icon (transparent outside their outline) -------------------

inline constexpr PictureAsset kAutoPlayButton { "buttons/autoplay.png", 80, 28 };
inline constexpr PictureAsset kStopButton { "buttons/stop.png", 80, 28 };
inline constexpr PictureAsset kMenuButton { "buttons/menu.png", 73, 19 };
inline constexpr PictureAsset kScorecardButton { "buttons/scorecard.png", 80, 28 };
inline constexpr PictureAsset kDoubleUpButton { "buttons/doubleup.png", 100, 72 };
inline constexpr PictureAsset kTitle { "title.png", 150, 50 };
inline constexpr PictureAsset kIcon { "icon.png", 32, 32 };
// The picture whose presence tells the game's asset folder from a stray one of the same name.
inline constexpr const char* kFolderProbe = kTitle.path;

// ---- Double-up window ----------------------------------------------------------------------

inline constexpr PictureAsset kCardBack { "doubleup/card_back.png", 71, 96 };
inline constexpr PictureAsset kAceSpades { "doubleup/ace_spades.png", 71, 96 };
inline constexpr PictureAsset kAceHearts { "doubleup/ace_hearts.png", 71, 96 };
inline constexpr PictureAsset kAceClubs { "doubleup/ace_clubs.png", 142, 192 };
inline constexpr PictureAsset kAceDiamonds { "doubleup/ace_diamonds.png", 142, 192 };
inline constexpr PictureAsset kSuitSpades { "doubleup/suit_spades.png", 30, 30 };
inline constexpr PictureAsset kSuitClubs { "doubleup/suit_clubs.png", 30, 30 };
inline constexpr PictureAsset kSuitHearts { "doubleup/suit_hearts.png", 30, 30 };
inline constexpr PictureAsset kSuitDiamonds { "doubleup/suit_diamonds.png", 25, 25 };
inline constexpr PictureAsset kRedButton { "doubleup/red.png", 90, 27 };
inline constexpr PictureAsset kBlackButton { "doubleup/black.png", 90, 27 };
inline constexpr PictureAsset kTakeWinButton { "doubleup/takewin.png", 150, 40 };
inline constexpr PictureAsset kDoubleUpBar { "doubleup/bar.png", 522, 24 };

// ---- Operator menu ------------------------------------------------------------------------

inline constexpr PictureAsset kArrowUp { "operator/arrow_up.png", 30, 15 };
inline constexpr PictureAsset kArrowDown { "operator/arrow_down.png", 30, 15 };

// ---- Every picture, for preloading and for the asset check ------------------------------

namespace detail {

inline constexpr std::array<PictureAsset, 22> kSinglePictures { { kAutoPlayButton, kStopButton, kMenuButton,
    kScorecardButton, kDoubleUpButton, kTitle, kIcon, kCardBack, kAceSpades, kAceHearts, kAceClubs, kAceDiamonds,
    kSuitSpades, kSuitClubs, kSuitHearts, kSuitDiamonds, kRedButton, kBlackButton, kTakeWinButton, kDoubleUpBar,
    kArrowUp, kArrowDown } };

template<std::size_t... N> constexpr auto Join(const std::array<PictureAsset, N>&... lists)
{
    std::array<PictureAsset, (N + ...)> all {};
    std::size_t at = 0;
    (([&] {
        for (const PictureAsset& picture : lists)
            all[at++] = picture;
    }()),
        ...);
    return all;
}

} // namespace detail

inline constexpr auto kAllPictures = detail::Join(kSymbolPictures, kMarkersOn, kMarkersOff, kBetButtons,
    kBetButtonsSelected, kLinesButtons, kLinesButtonsSelected, detail::kSinglePictures);

// ---- Sounds (16-bit mono PCM WAV, 44.1 kHz) -------------------------------------------------

inline constexpr const char* kReelStopSound = "sounds/QL-QuietClonk.wav";
inline constexpr const char* kWinSound = "sounds/QL-Win.wav";
inline constexpr const char* kGambleWonSound = "sounds/DU-Ding.wav";
inline constexpr const char* kGambleLostSound = "sounds/DU-Clonk.wav";
// Played in place of any sound file that is missing or cannot be read.
inline constexpr const char* kDefaultSound = "sounds/default.wav";

inline constexpr std::array<const char*, 5> kAllSounds { kReelStopSound, kWinSound, kGambleWonSound, kGambleLostSound,
    kDefaultSound };

// The bare file name a sound is played by: the host looks it up in the game's sound folder.
constexpr std::string_view SoundName(std::string_view assetPath) { return assetPath.substr(assetPath.rfind('/') + 1); }

// Every sound by the name it is played by, for the host to read before the first is played.
inline std::vector<std::string> SoundNames()
{
    std::vector<std::string> names;
    names.reserve(kAllSounds.size());
    for (const char* asset : kAllSounds)
        names.emplace_back(SoundName(asset));
    return names;
}

// ---- Fonts ----------------------------------------------------------------------------------

// DejaVu Sans stands in for "MS Sans Serif"; Liberation Sans has Arial's metrics.
inline constexpr const char* kSansFont = "fonts/DejaVuSans.ttf";
inline constexpr const char* kSansBoldFont = "fonts/DejaVuSans-Bold.ttf";
inline constexpr const char* kArialFont = "fonts/LiberationSans-Regular.ttf";
inline constexpr const char* kArialBoldFont = "fonts/LiberationSans-Bold.ttf";

inline constexpr std::array<const char*, 4> kAllFonts {
    kSansFont,
    kSansBoldFont,
    kArialFont,
    kArialBoldFont,
};

} // namespace velmora::assets
