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
    // The win on offer for the double-up is no longer the player's to gamble (it was banked,
    // paid out, or won in the other game type): the offer ends and its button is hidden.
    virtual void WithdrawDoubleUpOffer() = 0;
    // Shows changed figures on the main window's labels.
    virtual void RefreshFigures() = 0;
    // Whether every credit of the player is in `played` or `wonValue`, so that leaving the
    // Credits type accounts for all of them. Not so while a game runs (its win is still to come)
    // or while a win is being gambled: the menu then refuses the switch silently. A main window
    // with a gamble window should add that condition.
    virtual bool CreditsSettled() { return State().GameIdle && !WinBeingGambled(); }
    // Whether a win is in the double-up: its amount is then neither credits nor a pending win, so
    // the credits are not taken out until the gamble has ended. A game in progress does not hold
    // the credits back: they leave, and the game's coming win becomes the next pending win.
    virtual bool WinBeingGambled() { return false; }
};

} // namespace velmora
