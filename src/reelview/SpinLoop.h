#pragma once
// The reels in time: five Reel reels on the reel box, the 10 ms high-resolution tick that
// animates them, and the repaint of reels, win lines and scatter frames after the window was
// painted. The main window owns one and calls it from its 50 ms poll and its repaint timer; the
// machine chooses where the reels start, scores what they stop on and hands that score to the
// win lines: nothing here scores.

#include "paytable/PayMath.h"
#include "platform/EventLoop.h"
#include "platform/HighResTimer.h"
#include "platform/PerformanceCounter.h"
#include "platform/PictureBox.h"
#include "platform/Random.h"
#include "reelview/Reel.h"
#include "reelview/SymbolPictures.h"
#include "reelview/WinLines.h"

#include <array>
#include <functional>

namespace velmora {

class SpinLoop {
public:
    struct Hooks {
        std::function<void()> onReelsStopped; // the last reel has stopped
        std::function<bool()> keepSpinning;   // false once the program is ending
    };

    // The reels draw their blur from `cosmetic`, never from the generator of the game's outcomes.
    SpinLoop(EventLoop& loop, PictureBox& target, Random& cosmetic, PerformanceCounter& counter,
        const SymbolPictures& symbolPictures, Hooks hooks);

    // The row order of the game the reels show (0 until the first game, then 1..6), handed on to
    // each reel.
    void SetRowOrder(int rowOrder);
    int RowOrder() const { return m_rowOrder; }

    // Builds the five reels from their strips (a yield after each stop) and places them on the
    // reel box. The high-resolution timer is already set to 10 ms.
    // A second call changes nothing.
    void InitReels();

    // The high-resolution timer; its Enabled property is true exactly while the reels spin.
    HighResTimer& Timer() { return m_timer; }
    bool Spinning() const { return m_timer.Enabled(); }

    // Sets every reel's start stop and symbol count (a game start), leaves the timer off;
    // switching Timer() on then starts the spin.
    void SetUpSpin(
        const std::array<int, kReelCount>& startSymbols, const std::array<int, kReelCount>& symbolsToAnimate);

    // The spin loop of the 50 ms poll: while the timer is on and keepSpinning() holds, poll the
    // high-resolution timer and yield once. Returns when the reels have stopped (or the event
    // loop is quitting).
    void RunWhileSpinning();

    // One animation tick (called by the high-resolution timer).
    void OnTimer();

    // Puts every reel at rest on its stop, as a spin ending there leaves them (a recovered game,
    // a recalled one). The next Repaint draws them.
    void ShowStopped(const std::array<int, kReelCount>& stops);

    // Repaints the five reels, then the shown win lines, then the scatter frames (not while the
    // reels spin: their window is not the one on the screen then).
    void Repaint();

    std::array<Reel, kReelCount>& Reels() { return m_reels; }
    WinLines& GetWinLines() { return m_winLines; }
    PictureBox& Target() { return m_target; }

private:
    void OnReelsStopped() const;

    EventLoop& m_loop;
    PictureBox& m_target;
    int m_rowOrder = 0;
    Random& m_cosmetic;
    const SymbolPictures& m_pictures;
    Hooks m_hooks;
    std::array<Reel, kReelCount> m_reels;
    HighResTimer m_timer;
    WinLines m_winLines;
};

} // namespace velmora
