#pragma once
// The evaluation of a stopped spin on the real reels: reads the nine pay lines off the reel
// window under the game's row order, pays them with the game's pay math (PayMath.h, the one
// source of what the game pays), adds the scatter pay to every line, arms the free games on
// three or more scatters and sets the double-up stake.

#include "game/GameState.h"
#include "reels/RollClass.h"
#include "scoring/PayMath.h"

#include <array>
#include <cstdint>

namespace velmora {

class Scoring {
public:
    Scoring(std::array<RollClass, kReelCount>& reels, GameState& state);

    // Evaluates the stopped reels. Afterwards WindowSymbols, LineWins, ScatterDominated,
    // DoubUpStake and possibly FreeGamesToGo hold this spin's results.
    void ScoreSpin();

    // Reads the symbol of every line on every reel into WindowSymbols (all nine lines).
    void FillWindowSymbols();

    // How many of the fifteen window cells show `symbol`.
    int CountInWindow(Symbol symbol) const;

    // The line's own win was below the scatter pay of the spin (line 1..9).
    bool BelowScatterPay(int line) const { return ScatterDominated(line); }

    // Results of the last evaluation; lines 1..9, reels 1..5.
    Symbol WindowSymbols(int line, int reel) const;
    int LineWins(int line) const { return m_score.lineWins.at(std::size_t(line - 1)); }
    bool ScatterDominated(int line) const { return m_score.scatterDominated.at(std::size_t(line - 1)); }
    int ScatterCount() const { return m_score.scatterCount; }
    // The credits of the last spin: LineWins x BetPerLine summed over the played lines.
    std::int64_t SpinWin() const;

private:
    std::array<RollClass, kReelCount>& m_reels;
    GameState& m_state;
    WindowCells m_cells {};
    std::array<LineSymbols, kLineCount> m_windowSymbols {};
    SpinScore m_score;
};

} // namespace velmora
