#pragma once
// One reel: a circular strip of up to 30 stops, each with its symbol id and its own copy of the
// symbol's picture, placed on the reel box Target. A spin moves it down a quarter symbol per
// tick; its last three symbol steps bring in the three stops of its result, in the vertical
// order that the game's row order gives: at rest it shows the window the machine scores for its stop.

#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/Surface.h"

#include <array>
#include <cstdint>

namespace velmora {

class EventLoop;
class Random;

class Reel {
public:
    static constexpr int kCapacity = 30;

    // A reel is created empty and then connected to the running game: the loop (stop sound), the
    // reel box it repaints and the cosmetic generator its blur and its first window are drawn from
    // (never the one of the game's outcomes: where the reel stops is given to it).
    Reel() = default;
    void Attach(EventLoop& loop, PictureBox& target, Random& cosmetic);
    // The row order of the game that spins the reel (0 until the first game, then 1..6).
    void SetRowOrder(int rowOrder) { m_rowOrder = rowOrder; }

    void SetLeft(std::int32_t left) { m_left = left; }
    void SetTop(std::int32_t top) { m_top = top; }
    std::int32_t Left() const { return m_left; }
    std::int32_t Top() const { return m_top; }

    // Whole symbols the reel is to move in the next spin.
    void SymbolsToAnimate(int count) { m_symbolsLeft = count; }
    // The stop the next spin starts from; the spin starts on a symbol boundary.
    void StartSymbol(int offset);
    // Puts the reel at rest on `stop` as a spin ending there leaves it: the current symbol and
    // what repaint draws (its three rows under the row order) both come from it.
    void ShowStopped(int stop);

    // Appends a stop showing symbol `symbolId` with its own copy of `picture`. A 31st stop
    // throws std::out_of_range.
    void AddSymbol(int symbolId, const Picture& picture);

    // One animation tick on `reelBox`. True while the reel still has symbols to run.
    bool Animate(PictureBox& reelBox);

    // The stop shift of the final three symbol steps under row order `rowOrder` (1..6); 0 for
    // any other row order or step.
    static int StopShift(int symbolsToGo, int rowOrder);

    // Redraws the reel's three rows on its reel box from what the last spin left.
    void Repaint();

    // State, for the main window and tests.
    int SymbolCount() const { return m_symbolCount; }
    int CurrentSymbol() const { return m_currentSymbol; }
    int CurrentQuarter() const { return m_currentQuarter; }
    int SymbolsLeft() const { return m_symbolsLeft; }
    int ShownSymbol() const { return m_shownSymbol; }
    int ShownQuarter() const { return m_shownQuarter; }
    int SymbolIdAt(int stop) const { return m_symbols.at(std::size_t(stop - 1)).symbolId; }
    const Surface& PictureCopy(int stop) const { return m_symbols.at(std::size_t(stop - 1)).copy; }

private:
    struct QuarterRect {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    struct ReelSymbol {
        std::array<QuarterRect, 4> quarters; // quarter 1 (the top strip) at [0]
        Surface copy;                        // empty: no stop here
        int symbolId = 0;
    };

    void AdvanceQuarter(PictureBox& reelBox);
    void NextQuarterDown(int& symbol, int& quarter) const;
    void DrawQuarter(int symbol, int quarter, Surface& target, int offset) const;
    int WrapStop(int stop) const;
    const QuarterRect& QuarterOf(int symbol, int quarter) const;
    void PlayStopSound();

    EventLoop* m_loop = nullptr;
    PictureBox* m_target = nullptr;
    int m_rowOrder = 0;
    Random* m_cosmetic = nullptr;

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::array<ReelSymbol, kCapacity> m_symbols {};
    int m_symbolCount = 0;
    int m_currentSymbol = 1;
    int m_currentQuarter = 4;
    int m_symbolsLeft = 0;
    int m_blurSymbol = 1;
    int m_shownSymbol = 0;
    int m_shownQuarter = 0;
    bool m_stopSoundPlayed = false;
};

} // namespace velmora
