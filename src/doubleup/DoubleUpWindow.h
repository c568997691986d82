#pragma once
// The double-up window: a full-screen card gamble on the colour or the suit of a random card,
// up to five times in a row, handing the final amount back to the main window.
//
// The gamble amount lives as the text of `gambleAmountLabel`, as plain digits. A right colour doubles
// it, a right suit multiplies it by four, a wrong guess loses it all and ends the gamble; the
// fifth gamble in a row ends it too. Whatever the amount then is goes back through the client.
// The window is loaded once and hidden between gambles; the previous-cards strip keeps its
// cards for as long as the window lives. After a lost gamble it says so while the card shows.
//
// Keys: R red, B black, H hearts, D diamonds, S spades, C clubs, T or Enter takes the win; each
// is refused whenever its button would be (while a card is drawn and shown).

#include "doubleup/DoubleUpClient.h"
#include "doubleup/DoubleUpPictures.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/PerformanceCounter.h"
#include "platform/Random.h"
#include "platform/Result.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace velmora {

class DoubleUpWindow : public Window {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    // Suit codes of a drawn card; 0 and 1 are black, 2 and 3 red.
    static constexpr int kSpades = 0;
    static constexpr int kClubs = 1;
    static constexpr int kHearts = 2;
    static constexpr int kDiamonds = 3;
    static constexpr int kBlack = 0;
    static constexpr int kRed = 1;
    static constexpr int kMaxGamblesInARow = 5;
    static constexpr int kStripLength = 10;

    static constexpr int ColourOf(int suitCode) { return suitCode >= kHearts ? kRed : kBlack; }

    // Loads the window's pictures from the asset folder; the error names a missing file.
    static Result<std::unique_ptr<DoubleUpWindow>> Create(
        EventLoop& loop, DoubleUpClient& client, Random& random, const std::filesystem::path& assetFolder);
    DoubleUpWindow(ConstructionKey, EventLoop& loop, DoubleUpClient& client, Random& random, DoubleUpPictures pictures);
    ~DoubleUpWindow() override;

    // The gamble amount, written by the main window before it shows the window;
    // the gamble-to-win figure follows it at once.
    void SetGambleAmount(std::int64_t credits);
    std::int64_t GambleAmount() const;

    // Window variables.
    std::int32_t cardTicksSinceGamble = 0; // card-timer ticks since the last gamble
    std::int32_t gamblesInARow = 0;        // gambles since the last return to the main window
    bool suitHalfShowing = false;          // false: the "Suit" half of the gamble-to-win display is due
    bool lastGambleLost = false;

    // True from a choice until the card back shows again.
    bool Gambling() const { return m_drawing || cardTimer.Enabled(); }

    // Controls, in painting order (later ones on top).
    ImageControl previousCardsBar; // the blue bar behind the previous-cards strip
    Label instructionsCaption;     // "Choose a SUIT, RED/BLACK or TAKE WIN"
    Label previousCardsCaption;
    std::array<ImageControl, kStripLength> previousCards;
    Label gambleAmountCaption;
    Label gambleAmountLabel; // the amount being gambled
    Label gambleToWinCaption;
    Label suitCaption;
    Label redBlackCaption;
    Label gambleToWinLabel; // what a right suit or colour would win, flashing with the captions above
    ImageControl backCard;
    ImageControl spadeCard;
    ImageControl clubCard;
    ImageControl heartCard;
    ImageControl diamondCard;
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
    void WriteAmount(std::int64_t credits);
    void TakeWin();
    void GambleOnSuit(int suitCode);
    void GambleOnColour(int colourCode);
    void AddPreviousCard(int suitCode);
    void ShowCardFace(int suitCode);
    void ShowCardBack();
    void DisableChoices();
    void EnableChoices();

    // Steps shared by both kinds of gamble: draw the card, hand it to the client, show it, wait,
    // add it to the strip. Nothing when the program ended during the wait.
    std::optional<GambleCard> DrawAndShowCard(bool onSuit, int choice);
    void SettleGamble(bool won, int factor);
    void OnSuitColourFlash();
    void OnYouWinFlashTimer();
    void OnCardTimer();
    bool OnKeyPressed(Key key);

    DoubleUpClient& m_client;
    Random& m_random;
    HostCounter m_counter;
    DoubleUpPictures m_pictures;
    std::int32_t m_winToggles = 0; // win-text toggles so far, less one
    bool m_drawing = false;
};

} // namespace velmora
