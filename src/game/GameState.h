#pragma once
// The values that the main window's handlers share: the wager, the free-games series, the row
// order, the game type, the phase flags, and the running money figures that the main window
// shows as label text. One object, owned by the running game and reached by reference, so every
// test starts from a fresh game.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct GameState {
    // Shared game values.
    int LinesPlayed = 1;       // 1, 3, 5, 7, 9
    int BetPerLine = 1;        // 1, 2, 5, 10, 20
    int FreeGamesToGo = -1;    // -1 no series; 0 triggered or last free game started; n > 0 to play
    int RowOrder = 0;          // 0 until the first game, then 1..6
    bool PercentMode = false;  // the Percent (payout measuring) game type
    std::int64_t FreeGamesWon = 0;
    std::int64_t DbgScored = 0;

    // Members of the main window.
    std::int64_t DoubUpStake = 0;
    bool AutoPlayOn = false;
    std::int64_t CountUpRemaining = 0;
    std::int64_t CountUpStep = 0;
    bool GameIdle = false;
    bool Running = false;
    bool FreeGamesReleased = false;
    std::int64_t PrevFreeGamesToGo = 0;

    // Money figures shown as label captions (see FormatFigure), in whole credits except `percent`.
    std::int64_t credits = 0;        // the player's credits (Credits type only)
    std::int64_t playedTotal = 0;    // credits staked since the Percent type was chosen (Percent type only)
    std::int64_t returnedTotal = 0;  // credits returned (Percent type)
    double percent = 0;              // returnedTotal / playedTotal x 100
    std::int64_t lastWin = 0;        // lblWonValue: the last game's win; in the Credits type the pending win
    std::int64_t currentStake = 0;   // lblBetValue: the stake shown for the current game
    std::int64_t machineCredit = 0;  // lblCreditValue: the machine credit, never shown

    int Stake() const { return LinesPlayed * BetPerLine; }
};

// The text a figure is shown as: "0"; whole numbers without a decimal point; fractions with up
// to 15 significant digits and no trailing zeros. Never a leading blank, never "inf" or "nan".
std::string FormatFigure(double value);
// A whole figure in credits: its decimal digits, with a minus sign when below 0.
std::string FormatFigure(std::int64_t value);

// Reads the decimal number at the start of a caption after any leading blanks; a caption without
// a number reads 0.
double ReadFigure(std::string_view caption);

} // namespace velmora
