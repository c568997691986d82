#pragma once
// What the double-up window asks of the game: the gamble is the machine's, and the window only
// shows what these calls return. No call states an amount.

#include "game/Gamble.h"

#include <optional>

namespace velmora {

class DoubleUpClient {
public:
    virtual ~DoubleUpClient() = default;
    // The gamble in the double-up, while one is open.
    virtual std::optional<Gamble> OpenGamble() const = 0;
    // A guess: the card is drawn, settled and recorded before it is returned to be shown;
    // nothing when no card can be drawn now.
    virtual std::optional<CardOutcome> GambleOn(GambleChoice choice) = 0;
    // The gamble ends with what it holds, which is counted up and becomes the pending win.
    virtual void TakeWin() = 0;
    // Shows and activates the main window and repaints it at once.
    virtual void ActivateMainWindow() = 0;
};

} // namespace velmora
