#pragma once
// What the operator menu needs of the main window.

#include "game/GameState.h"

namespace velmora {

class MenuClient {
public:
    virtual ~MenuClient() = default;
    // The shared state: `played` (the player's credits) and `wonValue` (the pending win).
    virtual GameState& State() = 0;
    // Switches the game type display (resets the shown figures to 0).
    virtual void SetGameType(bool percent) = 0;
    virtual void HideDoubleUpButton() = 0;
    // Shows changed figures on the main window's labels.
    virtual void RefreshFigures() = 0;
};

} // namespace velmora
