#pragma once
// The machine's state: the wager, the free-games series, the row order, the game type, where the
// play cycle stands, and the money figures the game area shows. The machine owns one; views and
// tests read it.

#include "game/GameType.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Where the machine is in its play cycle. Idle, CountingUp and Gambling are between games: a game
// may start (after the count-up) and the menu may open; Spinning and EndOfGame belong to a game
// in progress, from its stake to its end-of-game step.
enum class GamePhase {
    Idle,       // nothing happening; a bet starts a game
    Spinning,   // the stake is taken and the reels turn
    EndOfGame,  // the reels have stopped; the win is shown after a short pause
    CountingUp, // the win is being counted into the machine credit
    Gambling,   // the win is in the double-up
};

// freeGamesToGo when no free-games series is triggered or running.
inline constexpr int kNoFreeGamesSeries = -1;

struct GameState {
    // The wager and the free-games series.
    int linesPlayed = 1;                    // 1, 3, 5, 7, 9
    int betPerLine = 1;                     // one of kBetsPerLine
    int freeGamesToGo = kNoFreeGamesSeries; // 0 triggered or last free game started; n > 0 to play
    int freeGamesToGoBefore = 0;            // freeGamesToGo at the previous end of game
    bool freeGamesReleased = false;         // the player has asked for the series to be played
    std::int64_t freeGamesWon = 0;
    int rowOrder = 0; // 0 until the first game, then 1..6
    GameType gameType = GameType::Credits;
    bool autoplayOn = false;
    GamePhase phase = GamePhase::Idle;

    // Money, in whole credits except `percent`.
    std::int64_t credits = 0;       // the player's credits (Credits type only)
    std::int64_t playedTotal = 0;   // credits staked since the Percent type was chosen (Percent type only)
    std::int64_t returnedTotal = 0; // credits returned (Percent type)
    double percent = 0;             // returnedTotal / playedTotal x 100
    std::int64_t pendingWin = 0;    // the last game's win, shown; in the Credits type the player's until banked
    std::int64_t currentStake = 0;  // the stake of the current game
    std::int64_t machineCredit = 0; // what the count-up counts into; never shown
    std::int64_t doubleUpOffer = 0; // the win the double-up offers to gamble; 0 when none
    std::int64_t countUpRemaining = 0;
    std::int64_t countUpStep = 0;

    int Stake() const { return linesPlayed * betPerLine; }
    // Between games: no stake taken whose win is still to come.
    bool GameIdle() const { return phase != GamePhase::Spinning && phase != GamePhase::EndOfGame; }
};

// The text a figure is shown as: "0"; whole numbers without a decimal point; fractions with up
// to 15 significant digits and no trailing zeros. Never a leading blank, never "inf" or "nan".
std::string FormatFigure(double value);
// A whole figure in credits: its decimal digits, with a minus sign when below 0.
std::string FormatFigure(std::int64_t value);

} // namespace velmora
