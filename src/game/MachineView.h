#pragma once
// What the machine asks of whatever shows it: the main window in the game, a recording fake in
// tests. The machine decides; the view lays out, draws and keeps time. Every call is a notice of
// something the machine has already done to its own state, which the view may read back.

#include "game/GameType.h"
#include "paytable/PayMath.h"

#include <array>
#include <string>
#include <string_view>

namespace velmora {

// The timers the play cycle runs on. The view runs each while asked to and calls
// Machine::TimerDue when it fires.
enum class MachineTimer {
    EndOfGame, // once, 500 ms after the reels stop
    CountUp,   // every 100 ms while a win is counted up
    FreeGames, // once, 800 ms before the next free game starts
};
inline constexpr int kTimerMilliseconds[] = { 500, 100, 800 };

// The free-games display: the wager rows, or the button that plays the series.
enum class FreeGamesScreen {
    Wager,       // no series: the wager rows, the information line hidden
    SeriesWon,   // a series was triggered: the play-free-games button and the information line
    SeriesEnded, // the last free game ended: the wager rows, the total won in the series
};

class MachineView {
public:
    virtual ~MachineView() = default;

    // The money figures or the stake changed: show GameState's figures.
    virtual void FiguresChanged() = 0;
    // The game type changed (the figures were reset and FiguresChanged follows).
    virtual void GameTypeChanged(GameType type) = 0;
    // The double-up is offered for GameState::doubleUpOffer, or no longer.
    virtual void ShowDoubleUpOffer(bool offered) = 0;
    // Whether the last game's win figure shows (hidden from a game's start to its win).
    virtual void ShowWinFigure(bool shown) = 0;
    virtual void ShowAutoplay(bool on) = 0;
    // A game started (true) or its reels stopped (false).
    virtual void ShowGameRunning(bool running) = 0;

    // Spins the reels from these stops, each by its length in kSymbolsToAnimate, under the row
    // order; calls Machine::ReelsStopped when the last one stops.
    virtual void StartReels(const std::array<int, kReelCount>& startStops, int rowOrder) = 0;
    // Shows the reels standing at these stops under the row order (a game completed at start-up).
    virtual void ShowStoppedReels(const std::array<int, kReelCount>& stopStops, int rowOrder) = 0;
    // Clears the last game's win lines and scatter frames.
    virtual void ClearWinLines() = 0;
    // Frames the scatters and draws the winning lines among the first `linesPlayed`.
    virtual void ShowWinLines(const SpinScore& score, int linesPlayed) = 0;

    virtual void PlaySound(std::string_view fileName) = 0;
    // The stake is more than the credits: the operator menu opens for more.
    virtual void OpenMenu() = 0;
    virtual void SetTimer(MachineTimer timer, bool running) = 0;
    // Brings the information line up to date first, as FreeGamesInfoChanged does.
    virtual void ShowFreeGames(FreeGamesScreen screen) = 0;
    // freeGamesToGo or freeGamesWon changed: the information line follows them.
    virtual void FreeGamesInfoChanged() = 0;
    // A money step could not be written (`why`: what the settings store said): the machine takes
    // no more money, and the game is to end once the player has been told.
    virtual void MoneyNotSaved(const std::string& why) = 0;
};

} // namespace velmora
