#pragma once
// The reels in time: five Reel reels on the reel box `Target`, the 10 ms high-resolution
// tick that animates them, the scoring when the last reel stops, and the repaint of reels, win
// lines and scatter frames after the window was painted. The main window owns one and calls it
// from its 50 ms poll, its repaint timer and its play cycle. It ties the reels, their scoring
// and the game's state together, so it belongs to the game, above both.

#include "platform/EventLoop.h"
#include "platform/PerformanceCounter.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/Random.h"
#include "game/GameState.h"
#include "reels/HighResTimer.h"
#include "reels/Reel.h"
#include "scoring/Scoring.h"
#include "scoring/WinLines.h"

#include <array>
#include <functional>

namespace velmora {

class SpinLoop {
public:
    struct Hooks {
        std::function<void()> onReelsStopped;      // after scoring: the main window starts tmrEndOfGame etc.
        std::function<void(const char*)> setCommand1Caption; // "Idle" when the reels have stopped
        std::function<void()> showDebugStats;
    };

    // `symbolPictures[id]` is the 128 x 128 picture of symbol id 0..12.
    SpinLoop(EventLoop& loop, PictureBox& target, GameState& state, Random& random, PerformanceCounter& counter,
        const std::array<Picture, 13>& symbolPictures, Hooks hooks);

    // Builds the five reels from their strips (a yield after each stop), places them on Target
    // and sets one line at one credit. The high-resolution timer is already set to 10 ms.
    // A second call changes nothing.
    void InitReels();

    // The high-resolution timer; its Enabled property is true exactly while the reels spin.
    HighResTimer& Timer() { return m_timer; }
    bool Spinning() const { return m_timer.Enabled(); }

    // Sets every reel's start stop and symbol count (a game start), leaves the timer off;
    // switching Timer() on then starts the spin.
    void SetUpSpin(const std::array<int, 5>& startSymbols, const std::array<int, 5>& symbolsToAnimate);

    // The spin loop of the 50 ms poll: while the timer is on and state.Running, poll the
    // high-resolution timer and yield once. Returns when the reels have stopped (or the event
    // loop is quitting).
    void RunWhileSpinning();

    // One animation tick (called by the high-resolution timer).
    void OnTimer();

    // Scores the stopped reels under the state's row order and wager and writes the outcome into
    // the state: three or more scatters arm the free games when no series runs (FreeGamesToGo goes
    // from -1 to kFreeGamesAwarded), and the win becomes the double-up stake. Called when the
    // last reel stops.
    SpinOutcome ScoreSpin();

    // Repaints the five reels, then the shown win lines, then the scatter frames (not while the
    // reels spin: their window is not the one on the screen then).
    void Repaint();

    std::array<Reel, 5>& Reels() { return m_reels; }
    Scoring& GetScoring() { return m_scoring; }
    WinLines& GetWinLines() { return m_winLines; }
    PictureBox& Target() { return m_target; }

private:
    void OnReelsStopped();

    EventLoop& m_loop;
    PictureBox& m_target;
    GameState& m_state;
    Random& m_random;
    const std::array<Picture, 13>& m_pictures;
    Hooks m_hooks;
    std::array<Reel, 5> m_reels;
    HighResTimer m_timer;
    Scoring m_scoring;
    WinLines m_winLines;
};

} // namespace velmora
