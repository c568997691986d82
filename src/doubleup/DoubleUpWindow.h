#pragma once
// The double-up window: a full-screen card gamble on the colour or the suit of a random card.
//
// The gamble is the machine's (game/Gamble.h): the window asks the client to draw each card and
// shows what comes back, the card, won or lost, the amount and whether the gamble is over, and
// ends the gamble through the client when it is over or the win is taken. It holds no amount,
// draws nothing and applies no rule of its own. The window is loaded once and hidden between
// gambles; the previous-cards strip keeps its cards for as long as the window lives. After a lost
// gamble it says so while the card shows.
//
// Keys: R red, B black, H hearts, D diamonds, S spades, C clubs, T, Enter or Escape takes the
// win; each is refused whenever its button would be (while a card is drawn and shown).

#include "doubleup/DoubleUpClient.h"
#include "doubleup/DoubleUpPictures.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/PerformanceCounter.h"
#include "platform/Result.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace velmora {

class DoubleUpWindow : public Window {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static constexpr int kStripLength = 10;

    // Loads the window's pictures from the asset folder; the error names a missing file.
    static Result<std::unique_ptr<DoubleUpWindow>> Create(
        EventLoop& loop, DoubleUpClient& client, const std::filesystem::path& assetFolder);
    DoubleUpWindow(ConstructionKey, EventLoop& loop, DoubleUpClient& client, DoubleUpPictures pictures);
    ~DoubleUpWindow() override;

    // Shows the window with the client's open gamble, its amount and what a right guess would
    // bring shown at once.
    void Open();

    // Window variables.
    std::int32_t cardTicksSinceGamble = 0; // card-timer ticks since the last gamble
    bool suitHalfShowing = false;          // false: the "Suit" half of the gamble-to-win display is due

    // True from a choice until the card back shows again.
    bool Gambling() const { return m_drawing || cardTimer.Enabled(); }

    // Controls, in painting order (later ones on top).
    ImageControl previousCardsBar; // the blue bar behind the previous-cards strip
    Label instructionsCaption;     // "Choose a SUIT, RED/BLACK or TAKE WIN"
    Label previousCardsCaption;
    std::array<ImageControl, kStripLength> previousCards;
    Label gambleAmountCaption;
    Label gambleAmountLabel; // the amount the gamble holds
    Label gambleToWinCaption;
    Label suitCaption;
    Label redBlackCaption;
    Label gambleToWinLabel; // what a right suit or colour would win, flashing with the captions above
    ImageControl backCard;
    ImageControl spadeCard;
    ImageControl clubCard;
    ImageControl heartCard;
    ImageControl diamondCard;
    Label youWinShadow; // a dark copy of "YOU WIN!!!" just behind it, so the text reads over the white card
    Label youWinCaption;
    Label gambleLostCaption; // shown from a lost gamble until the window closes
    CommandButton redButton;
    CommandButton blackButton;
    CommandButton heartButton;
    CommandButton diamondButton;
    CommandButton spadeButton;
    CommandButton clubButton;
    CommandButton takeWinButton;

    Timer suitColourFlashTimer;
    Timer youWinFlashTimer; // flashes "YOU WIN!!!" after a right guess
    Timer cardTimer;

    // The small suit pictures of the strip, by suit code.
    const Picture& SuitIcon(int suitCode) const { return m_pictures.suitIcons[std::size_t(suitCode)]; }
    // The face image of a suit code, and the choice button that bets on it.
    ImageControl& CardFace(int suitCode);
    CommandButton& SuitButton(int suitCode);

private:
    void TakeWin();
    // A click on a choice: the card is drawn by the client, shown, and after a short wait added
    // to the strip with its result.
    void GambleOn(GambleChoice choice);
    void ShowOutcome(const CardOutcome& outcome);
    // The amount and what a right guess on the half of the display showing would bring.
    void ShowFigures(const Gamble& gamble);
    void ShowGambleToWin(const Gamble& gamble);
    void AddPreviousCard(int suitCode);
    void ShowCardFace(int suitCode);
    void ShowCardBack();
    void DisableChoices();
    void EnableChoices();

    void OnSuitColourFlash();
    void OnYouWinFlashTimer();
    void OnCardTimer();
    bool OnKeyPressed(Key key);

    DoubleUpClient& m_client;
    HostCounter m_counter;
    DoubleUpPictures m_pictures;
    std::int32_t m_winToggles = 0; // win-text toggles so far, less one
    bool m_drawing = false;
};

} // namespace velmora
