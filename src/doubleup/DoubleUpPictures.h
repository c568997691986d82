#pragma once
// The pictures of the double-up window, loaded together so that the window is either built
// with all of them or not at all.

#include "platform/Picture.h"
#include "platform/Result.h"

#include <array>
#include <filesystem>

namespace velmora {

struct DoubleUpPictures {
    Picture cardBack;
    std::array<Picture, 4> cardFaces; // the aces, by suit code (spades, clubs, hearts, diamonds)
    std::array<Picture, 4> suitIcons; // the small suit pictures, by suit code
    Picture redButton;
    Picture blackButton;
    Picture takeWinButton;
    Picture bar;

    // The error names the first file that is missing or cannot be read.
    static Result<DoubleUpPictures> Load(const std::filesystem::path& assetFolder);
};

} // namespace velmora
