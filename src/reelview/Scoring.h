#pragma once
// The evaluation of a stopped spin on the real reels: reads the nine pay lines off the reel
// window under the row order the reels stopped in, pays them with the game's pay math
// (PayMath.h, the one source of what the game pays) and adds the scatter pay to every line. It
// hands back the spin's win over the played lines and its scatter count; what the game makes of
// them (the double-up stake, the free-games trigger) is the game's to write.

#include "paytable/PayMath.h"
#include "reelview/Reel.h"

#include <array>
#include <cstdint>

namespace velmora {

// What a stopped spin is scored under: the row order the reels stopped in (1..6; any other value
// makes a reel report the bad offset and end the program) and the wager.
struct ScoringTerms {
    int rowOrder = 0;
    int linesPlayed = 1;
    int betPerLine = 1;
};

// What the scoring of a spin hands back.
struct SpinOutcome {
    std::int64_t win = 0; // LineWins x betPerLine summed over the played lines
    int scatterCount = 0; // scatters (and wilds) in the window

    // Three or more scatters trigger the free games.
    bool TriggersFreeGames() const { return scatterCount >= 3; }
};

class Scoring {
public:
    explicit Scoring(std::array<Reel, kReelCount>& reels);

    // Evaluates the stopped reels under `terms`. Afterwards WindowSymbols, LineWins and
    // ScatterDominated hold this spin's results.
    SpinOutcome ScoreSpin(const ScoringTerms& terms);

    // Reads the symbol of every line on every reel under `rowOrder` into WindowSymbols (all
    // nine lines).
    void FillWindowSymbols(int rowOrder);

    // How many of the fifteen window cells show `symbol`.
    int CountInWindow(Symbol symbol) const;

    // The line's own win was below the scatter pay of the spin (line 1..9).
    bool BelowScatterPay(int line) const { return ScatterDominated(line); }

    // Results of the last evaluation; lines 1..9, reels 1..5.
    Symbol WindowSymbols(int line, int reel) const;
    int LineWins(int line) const { return m_score.lineWins.at(std::size_t(line - 1)); }
    bool ScatterDominated(int line) const { return m_score.scatterDominated.at(std::size_t(line - 1)); }
    int ScatterCount() const { return m_score.scatterCount; }

private:
    std::array<Reel, kReelCount>& m_reels;
    WindowCells m_cells {};
    std::array<LineSymbols, kLineCount> m_windowSymbols {};
    SpinScore m_score;
};

} // namespace velmora
