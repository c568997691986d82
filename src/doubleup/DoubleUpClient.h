#pragma once
// What the double-up window needs of the main window when a gamble ends.

#include "game/GameRecord.h"

#include <cstdint>

namespace velmora {

class DoubleUpClient {
public:
    virtual ~DoubleUpClient() = default;
    // A card was drawn and is about to be shown; the gamble now holds `amountAfter`.
    virtual void CardDrawn(const GambleCard& card, std::int64_t amountAfter) = 0;
    // The gamble ended with `credits` (0 after a loss): they are counted up and become the
    // pending win.
    virtual void GambleEnded(std::int64_t credits) = 0;
    // Shows and activates the main window and repaints it at once.
    virtual void ActivateMainWindow() = 0;
};

} // namespace velmora
