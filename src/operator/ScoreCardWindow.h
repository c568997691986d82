#pragma once
// The score card: the pay table as one 800 x 600 picture drawn by the game from its own pay
// table and symbol pictures, shown modal, centred on the screen, closed with "Exit Scorecard"
// (or Escape, or P). The card's bottom line lists the game's keys.
// Each opening creates a fresh window (the exit button unloads it) from a card drawn once.

#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/PictureBox.h"
#include "platform/Result.h"
#include "platform/Window.h"
#include "reelview/SymbolPictures.h"

#include <memory>

namespace velmora {

class ScoreCardWindow : public Window {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    // Draws the card with the symbol pictures and the title the main window loaded.
    static Surface PaintCard(EventLoop& loop, const SymbolPictures& symbols, const Picture& title);
    // The window for a card already drawn.
    static std::unique_ptr<ScoreCardWindow> Create(EventLoop& loop, const Surface& card);
    ScoreCardWindow(ConstructionKey, EventLoop& loop, const Surface& card);
    ~ScoreCardWindow() override;

    // Shows the card modal. Showing makes it the active window, so the picture is placed and
    // shown first, as on every later activation.
    void ShowModal();

    PictureBox cardPicture;   // the score-card picture, placed in the middle of the screen on activation
    CommandButton exitButton; // "Exit Scorecard"

private:
    void OnActivated();
};

} // namespace velmora
