#include "scoring/Scoring.h"

namespace velmora {

Scoring::Scoring(std::array<RollClass, kReelCount>& reels, GameState& state)
    : m_reels(reels)
    , m_state(state)
{
}

void Scoring::FillWindowSymbols()
{
    // Each cell is read once under the row order; a row order the game never sets (0 before the
    // first game) makes the reel report the bad offset and end the program.
    for (int reel = 1; reel <= kReelCount; ++reel) {
        for (int row = 1; row <= kRowCount; ++row) {
            const int offset = MapRow(row, m_state.RowOrder);
            m_cells[std::size_t(reel - 1)][std::size_t(row - 1)]
                = Symbol(m_reels[std::size_t(reel - 1)].GetResult(offset));
        }
    }
    for (int line = 1; line <= kLineCount; ++line)
        m_windowSymbols[std::size_t(line - 1)] = LineSymbolsOf(m_cells, line);
}

void Scoring::ScoreSpin()
{
    FillWindowSymbols();
    m_score = ScoreWindow(m_cells);

    if (m_score.scatterCount >= 3 && m_state.FreeGamesToGo == -1)
        m_state.FreeGamesToGo = kFreeGamesAwarded;

    m_state.DoubUpStake = SpinWin();
}

int Scoring::CountInWindow(Symbol symbol) const
{
    // The three offsets of a reel are its three window cells under every row order.
    int count = 0;
    for (const RollClass& reel : m_reels) {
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

std::int64_t Scoring::SpinWin() const
{
    return SpinCredits(m_score, m_state.LinesPlayed, m_state.BetPerLine);
}

} // namespace velmora
