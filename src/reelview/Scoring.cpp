#include "reelview/Scoring.h"

namespace velmora {

Scoring::Scoring(std::array<Reel, kReelCount>& reels) : m_reels(reels) { }

void Scoring::FillWindowSymbols(int rowOrder)
{
    // Each cell is read once under the row order; a row order the game never sets (0 before the
    // first game) makes the reel report the bad offset and end the program.
    for (int reel = 1; reel <= kReelCount; ++reel) {
        for (int row = 1; row <= kRowCount; ++row) {
            const int offset = MapRow(row, rowOrder);
            m_cells[std::size_t(reel - 1)][std::size_t(row - 1)]
                = Symbol(m_reels[std::size_t(reel - 1)].GetResult(offset));
        }
    }
    for (int line = 1; line <= kLineCount; ++line)
        m_windowSymbols[std::size_t(line - 1)] = LineSymbolsOf(m_cells, line);
}

SpinOutcome Scoring::ScoreSpin(const ScoringTerms& terms)
{
    FillWindowSymbols(terms.rowOrder);
    m_score = ScoreWindow(m_cells);
    return { SpinCredits(m_score, terms.linesPlayed, terms.betPerLine), m_score.scatterCount };
}

int Scoring::CountInWindow(Symbol symbol) const
{
    // The three offsets of a reel are its three window cells under every row order.
    int count = 0;
    for (const Reel& reel : m_reels) {
        for (int offset = 1; offset <= kRowCount; ++offset) {
            if (reel.GetResult(offset) == symbol)
                ++count;
        }
    }
    return count;
}

Symbol Scoring::WindowSymbols(int line, int reel) const
{
    return m_windowSymbols.at(std::size_t(line - 1)).at(std::size_t(reel - 1));
}

} // namespace velmora
