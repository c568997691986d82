#pragma once
// "Last Games": the journal of the last ten games, for settling a dispute. A titled, modeless
// window opened from the operator menu, centred in the game area. It shows one game at a time,
// newest first: the reel window as the game showed it (the game's own reels placed at the
// recorded stops under the recorded row order, with its win lines and scatter frames) and the
// figures beside it. The arrows step through the games and stop at either end; so do the
// left and right arrow keys, and Escape closes the window.
//
// While it is shown it follows the journal: a game played meanwhile (autoplay runs on) becomes
// game 1 and the game on view keeps its place on the screen, its number moving on.

#include "game/GameRecord.h"
#include "game/Machine.h"
#include "operator/LastGamesText.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Label.h"
#include "platform/PerformanceCounter.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/SeededRandom.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "reelview/SpinLoop.h"
#include "reelview/SymbolPictures.h"

#include <cstdint>
#include <vector>

namespace velmora {

class LastGamesWindow : public Window {
public:
    static constexpr int kClientWidth = 744;
    static constexpr int kClientHeight = 560;
    static constexpr int kLineWinRows = 5;

    // Draws the reels with `symbols`, which the caller keeps for the window's life. Starts hidden.
    LastGamesWindow(EventLoop& loop, Machine& machine, const SymbolPictures& symbols);
    ~LastGamesWindow() override;

    // Reads the journal, shows the newest game and brings the window to the front.
    void Open();

    // The games read from the journal, newest first, and the one on view (0 the newest).
    const std::vector<RecalledGame>& Games() const { return m_games; }
    int Shown() const { return m_shown; }

    // The reels' picture box, with the reel window of the game on view.
    PictureBox reelBox;
    Label noGamesLabel;
    Label timeLabel;
    Label typeLabel;
    Label wagerLabel;
    Label totalLabel;
    Label noteLabel;
    Label lineWinsLabel;     // the first five winning lines
    Label moreLineWinsLabel; // the others, beside them
    Label scatterLabel;
    // The double-up as a table: its heading, a row per card (its number, what was chosen, the
    // suit drawn, won or lost; a column a label) and how it ended.
    Label gambleLabel;
    Label choseHeading;
    Label drewHeading;
    Label cardNumbersLabel;
    Label cardChoicesLabel;
    Label cardSuitsLabel;
    Label cardOutcomesLabel;
    Label gambleEndLabel;
    Label positionLabel; // "Game 1 of 10"
    CommandButton newerButton;
    CommandButton olderButton;
    CommandButton closeButton;

private:
    void Reload();
    void Step(int by);
    void ShowGame();
    void ShowGamble(const RecalledGameText& text);
    void DrawReels(const RecalledGame& game);
    void Follow();

    Machine& m_machine;
    const SymbolPictures& m_symbols;
    SeededRandom m_cosmetic { 1 }; // the reels never draw with it: they are always placed before a repaint
    HostCounter m_counter;
    SpinLoop m_spin;
    Timer m_followTimer;
    std::vector<RecalledGame> m_games;
    int m_shown = 0;
    std::uint64_t m_journalSeen = 0;
};

} // namespace velmora
