#include "doubleup/DoubleUpWindow.h"

#include "assets/AssetNames.h"
#include "game/GameState.h"
#include "platform/Stopwatch.h"

#include <algorithm>
#include <string>
#include <utility>

namespace velmora {

namespace {

constexpr Pixel kBlackColour = Rgb(0, 0, 0);
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kLightOrange = Rgb(255, 192, 128);
constexpr Pixel kWinShadow = Rgb(90, 45, 0);
constexpr Pixel kLostRed = Rgb(255, 64, 64);
constexpr FontStyle kArialLarge { FontFamily::Arial, 15.75 };
constexpr FontStyle kSansAmount { FontFamily::Sans, 24 };
constexpr FontStyle kArialWin { FontFamily::Arial, 26.25, FontWeight::Bold };

constexpr int kWindowLeft = -11;
constexpr int kWindowTop = -5;
constexpr int kWindowWidth = 815;
constexpr int kWindowHeight = 607;

// This wait runs inside GambleOn before the card timer starts, so a face stays up for about 500 +
// 4 x 500 = 2500 ms in all.
constexpr int kWaitMs = 500;
constexpr int kCardTicksBeforeBack = 3; // the card back returns on the fourth 500 ms tick
// The last toggle falls before the card back returns at 2000 ms, so the win text is gone when the
// next choice becomes possible. The count has to stay even, or the text would be left showing.
constexpr int kWinToggles = 6;          // shown, hidden, ... over 1800 ms, ending hidden

// One left edge for each strip place. If kStripLength grows without new entries here, the array
// still compiles and the extra places land at 0.
constexpr std::array<int, DoubleUpWindow::kStripLength> kIconLefts { 359, 399, 439, 479, 519, 559, 599, 639, 680, 718 };

// The index pack only sets how many images are built: the comma discards each index and leaves one
// ImageControl with the given parent.
template<std::size_t... I> std::array<ImageControl, sizeof...(I)> MakeImages(Control* parent, std::index_sequence<I...>)
{
    return { ((void)I, ImageControl(parent))... };
}

// White on black is set on each call, so a label that needs another text colour must have it set
// afterwards, as the win and lost captions do.
void StyleLabel(Label& label, int left, int top, int width, int height, FontStyle font, Alignment alignment)
{
    label.Move(left, top, width, height);
    label.SetFont(font);
    label.SetBackColor(kBlackColour);
    label.SetForeColor(kWhite);
    label.SetAlignment(alignment);
}

void StyleChoice(CommandButton& button, int left, int top, int width, int height, const Picture& picture)
{
    button.Move(left, top, width, height);
    button.SetBackColor(kWhite);
    button.SetPicture(picture);
    // The choices look the same while a gamble runs; only the hidden take-win button shows it.
    button.SetDisabledPicture(picture);
}

} // namespace

// The pictures are loaded before anything is constructed, so a failed load leaves no half-built
// window. The constructor is public for make_unique, but its private key type reserves it for this
// class.
Result<std::unique_ptr<DoubleUpWindow>> DoubleUpWindow::Create(
    EventLoop& loop, DoubleUpClient& client, const std::filesystem::path& assetFolder)
{
    Result<DoubleUpPictures> pictures = DoubleUpPictures::Load(assetFolder);
    if (!pictures)
        return Error { "The double-up window cannot be shown: " + pictures.ErrorMessage() };
    return std::make_unique<DoubleUpWindow>(ConstructionKey {}, loop, client, std::move(pictures.Value()));
}

// Members are built in the order the class declares them, whatever the order of this list, and
// that order is also the painting order. Moving a control's declaration therefore changes what
// covers what.
DoubleUpWindow::DoubleUpWindow(ConstructionKey, EventLoop& loop, DoubleUpClient& client, DoubleUpPictures pictures)
    : Window(loop, "Double Up", WindowFrame::None)
    , previousCardsBar(this)
    , instructionsCaption(this, "Choose a SUIT, RED/BLACK or TAKE WIN")
    , previousCardsCaption(this, "Previous Cards")
    , previousCards(MakeImages(this, std::make_index_sequence<kStripLength>()))
    , gambleAmountCaption(this, "Gamble Amount")
    , gambleAmountLabel(this, "0")
    , gambleToWinCaption(this, "Gamble to Win")
    , suitCaption(this, "Suit")
    , redBlackCaption(this, "Red/Black")
    , gambleToWinLabel(this, "0")
    , backCard(this)
    , spadeCard(this)
    , clubCard(this)
    , heartCard(this)
    , diamondCard(this)
    , youWinShadow(this, "YOU WIN!!!")
    , youWinCaption(this, "YOU WIN!!!")
    , gambleLostCaption(this, "GAMBLE LOST")
    , redButton(this, {}, ButtonStyle::Graphical)
    , blackButton(this, {}, ButtonStyle::Graphical)
    , heartButton(this, {}, ButtonStyle::Graphical)
    , diamondButton(this, {}, ButtonStyle::Graphical)
    , spadeButton(this, {}, ButtonStyle::Graphical)
    , clubButton(this, {}, ButtonStyle::Graphical)
    , takeWinButton(this, {}, ButtonStyle::Graphical)
    , suitColourFlashTimer(
          *this, 1000, [this] { OnSuitColourFlash(); }, true)
    , youWinFlashTimer(*this, 300, [this] { OnYouWinFlashTimer(); })
    , cardTimer(*this, 500, [this] { OnCardTimer(); })
    , m_client(client)
    , m_counter(loop.GetHost())
    , m_pictures(std::move(pictures))
{
    // The window's corner lies 11 pixels left of and 5 above the screen's, and the controls are
    // placed from that corner; at 815 x 607 (wider and taller on a larger screen) the window
    // covers the whole screen.
    const Host& host = loop.GetHost();
    // Subtracting the negative corner widens the window: on a 1024 x 768 screen it becomes 1035 x
    // 773, and its right and bottom edges fall at 1024 and 768.
    Move(kWindowLeft, kWindowTop, std::max(kWindowWidth, host.ScreenWidth() - kWindowLeft),
        std::max(kWindowHeight, host.ScreenHeight() - kWindowTop));
    SetBackColor(kBlackColour);

    previousCardsBar.Move(30, 113, 758, 24);
    previousCardsBar.SetStretch(true);
    previousCardsBar.SetPicture(m_pictures.bar);

    StyleLabel(instructionsCaption, 205, 26, 417, 25, kArialLarge, Alignment::Left);
    StyleLabel(previousCardsCaption, 164, 113, 153, 25, kArialLarge, Alignment::Center);
    // The places start hidden because AddPreviousCard reads their visibility to find how far the
    // strip is filled.
    for (std::size_t i = 0; i < previousCards.size(); ++i) {
        previousCards[i].Move(kIconLefts[i], 113, 29, 29);
        previousCards[i].SetStretch(true);
        previousCards[i].SetVisible(false);
    }
    StyleLabel(gambleAmountCaption, 90, 263, 153, 25, kArialLarge, Alignment::Left);
    StyleLabel(gambleAmountLabel, 98, 320, 129, 33, kSansAmount, Alignment::Center);
    StyleLabel(gambleToWinCaption, 601, 264, 145, 25, kArialLarge, Alignment::Left);
    // This caption and the next share nearly the same spot, since the flash timer shows them in
    // turn.
    StyleLabel(suitCaption, 605, 289, 129, 25, kArialLarge, Alignment::Center);
    StyleLabel(redBlackCaption, 598, 288, 145, 25, kArialLarge, Alignment::Center);
    StyleLabel(gambleToWinLabel, 604, 320, 129, 33, kSansAmount, Alignment::Center);

    backCard.Move(344, 195, 141, 200);
    backCard.SetStretch(true);
    backCard.SetPicture(m_pictures.cardBack);
    // The loop relies on the suit codes being consecutive from kSpades to kDiamonds and on the
    // pictures being stored by the same code.
    for (int suit = kSpades; suit <= kDiamonds; ++suit) {
        ImageControl& face = CardFace(suit);
        face.Move(344, 195, 141, 200);
        face.SetStretch(true);
        face.SetPicture(m_pictures.cardFaces[std::size_t(suit)]);
        face.SetVisible(false);
    }
    // Over the card face: the text alone, no strip of background across the card.
    StyleLabel(youWinCaption, 320, 275, 185, 41, kArialWin, Alignment::Center);
    youWinCaption.SetForeColor(kLightOrange);
    youWinCaption.SetTransparent(true);
    youWinCaption.SetVisible(false);
    StyleLabel(youWinShadow, 322, 277, 185, 41, kArialWin, Alignment::Center);
    youWinShadow.SetForeColor(kWinShadow);
    youWinShadow.SetTransparent(true);
    youWinShadow.SetVisible(false);
    // Under the card, above the choices.
    StyleLabel(gambleLostCaption, 250, 404, 330, 41, kArialWin, Alignment::Center);
    gambleLostCaption.SetForeColor(kLostRed);
    gambleLostCaption.SetVisible(false);

    StyleChoice(redButton, 92, 456, 142, 35, m_pictures.redButton);
    StyleChoice(blackButton, 600, 456, 142, 33, m_pictures.blackButton);
    StyleChoice(heartButton, 92, 520, 63, 33, m_pictures.suitIcons[kHearts]);
    StyleChoice(diamondButton, 174, 520, 63, 33, m_pictures.suitIcons[kDiamonds]);
    StyleChoice(spadeButton, 600, 520, 63, 33, m_pictures.suitIcons[kSpades]);
    StyleChoice(clubButton, 677, 520, 63, 33, m_pictures.suitIcons[kClubs]);
    StyleChoice(takeWinButton, 324, 515, 185, 41, m_pictures.takeWinButton);

    spadeButton.onClick = [this] { GambleOn(GambleChoice::Suit(kSpades)); };
    clubButton.onClick = [this] { GambleOn(GambleChoice::Suit(kClubs)); };
    heartButton.onClick = [this] { GambleOn(GambleChoice::Suit(kHearts)); };
    diamondButton.onClick = [this] { GambleOn(GambleChoice::Suit(kDiamonds)); };
    redButton.onClick = [this] { GambleOn(GambleChoice::Colour(kRed)); };
    blackButton.onClick = [this] { GambleOn(GambleChoice::Colour(kBlack)); };
    takeWinButton.onClick = [this] { TakeWin(); };
    onKey = [this](Key key) { return OnKeyPressed(key); };
}

DoubleUpWindow::~DoubleUpWindow() = default;

// The figures are written before the window is shown, so it does not appear with those of the
// previous gamble. With no open gamble the captions stay as they were and the window still shows.
void DoubleUpWindow::Open()
{
    if (const std::optional<Gamble> gamble = m_client.OpenGamble())
        ShowFigures(*gamble);
    Show();
}

void DoubleUpWindow::ShowFigures(const Gamble& gamble)
{
    gambleAmountLabel.SetCaption(FormatFigure(gamble.Amount()));
    ShowGambleToWin(gamble);
}

// The half is read from the captions rather than from suitHalfShowing, because that flag is false
// both before the first tick, when both captions show, and during the colour half.
void DoubleUpWindow::ShowGambleToWin(const Gamble& gamble)
{
    // What a right suit brings while the "Suit" half shows alone, else what a right colour does
    // (both halves show until the display's first tick).
    const bool suitHalf = suitCaption.Visible() && !redBlackCaption.Visible();
    gambleToWinLabel.SetCaption(FormatFigure(gamble.AmountIfWon(suitHalf)));
}

ImageControl& DoubleUpWindow::CardFace(int suitCode)
{
    switch (suitCode) {
    case kSpades:
        return spadeCard;
    case kClubs:
        return clubCard;
    case kHearts:
        return heartCard;
    default:
        return diamondCard;
    }
}

CommandButton& DoubleUpWindow::SuitButton(int suitCode)
{
    switch (suitCode) {
    case kSpades:
        return spadeButton;
    case kClubs:
        return clubButton;
    case kHearts:
        return heartButton;
    default:
        return diamondButton;
    }
}

// Serves both the button and the automatic end from OnCardTimer. It does not test Gambling()
// itself, so hiding the take-win button is what holds it back while a card is shown.
void DoubleUpWindow::TakeWin()
{
    gambleLostCaption.SetVisible(false);
    Hide();
    m_client.TakeWin();
    // Last, so that the main window is shown and repainted with the returned amount.
    m_client.ActivateMainWindow();
}

// The guard comes first so that a second choice neither reaches the client nor restarts the wait
// while an earlier card is still showing.
void DoubleUpWindow::GambleOn(GambleChoice choice)
{
    if (Gambling())
        return;
    DisableChoices();
    // Drawn, settled and recorded by the client before it is shown.
    const std::optional<CardOutcome> outcome = m_client.GambleOn(choice);
    // No face was shown and no timer was started, so the choices must be given back here;
    // OnCardTimer will not run to do it.
    if (!outcome) {
        EnableChoices();
        return;
    }
    ShowCardFace(outcome->card.suit);

    // DoEvents lets timers, painting and input run during the wait, so this window's own handlers
    // can be entered from inside this call. The flag makes Gambling() true for them before the
    // card timer has taken over.
    m_drawing = true;
    EventLoop& loop = GetLoop();
    Stopwatch wait(m_counter);
    wait.SetTimeMark();
    while (!wait.TimeUp(kWaitMs)) {
        loop.DoEvents();
        if (loop.Quitting() || !Loaded())
            break;
    }
    m_drawing = false;
    if (loop.Quitting() || !Loaded())
        return; // the program is ending: the card is recorded, the next start settles by it

    AddPreviousCard(outcome->card.suit);
    // Must be reset before ShowOutcome starts the timer: the previous gamble left the count at 4,
    // which would turn the card back on the first tick.
    cardTicksSinceGamble = 0;
    ShowOutcome(*outcome);
}

// Starting the card timer keeps Gambling() true after m_drawing has been cleared, and it is
// started for a lost card as well, since OnCardTimer is what closes the window then.
void DoubleUpWindow::ShowOutcome(const CardOutcome& outcome)
{
    ShowFigures(outcome.gamble);
    const char* sound = nullptr;
    if (outcome.won) {
        youWinFlashTimer.SetEnabled(true);
        sound = assets::kGambleWonSound;
    } else {
        gambleLostCaption.SetVisible(true);
        sound = assets::kGambleLostSound;
    }
    GetLoop().PlaySound(std::string(assets::SoundName(sound)), MissingSound::PlayDefault);
    cardTimer.SetEnabled(true);
}

void DoubleUpWindow::AddPreviousCard(int suitCode)
{
    std::size_t i = 0;
    // While the last place is hidden the strip has room, which also guarantees that the search
    // below stops inside the array. Places become visible from left to right, so the first hidden
    // one is next.
    if (!previousCards[kStripLength - 1].Visible()) {
        while (previousCards[i].Visible())
            ++i;
        previousCards[i].SetVisible(true);
    } else {
        // Copying from the right end towards the left keeps each picture until its neighbour has
        // taken it; the other direction would spread the first picture over the whole row. The
        // index i stays 0, so the new card goes leftmost.
        for (std::size_t k = kStripLength - 1; k > 0; --k)
            previousCards[k].SetPicture(previousCards[k - 1].GetPicture());
    }
    previousCards[i].SetPicture(SuitIcon(suitCode));
}

void DoubleUpWindow::ShowCardFace(int suitCode)
{
    backCard.SetVisible(false);
    CardFace(suitCode).SetVisible(true);
}

void DoubleUpWindow::ShowCardBack()
{
    for (int suit = kSpades; suit <= kDiamonds; ++suit)
        CardFace(suit).SetVisible(false);
    backCard.SetVisible(true);
}

void DoubleUpWindow::DisableChoices()
{
    takeWinButton.SetVisible(false);
    for (CommandButton* button : { &blackButton, &redButton, &clubButton, &diamondButton, &spadeButton, &heartButton })
        button->SetEnabled(false);
}

void DoubleUpWindow::EnableChoices()
{
    takeWinButton.SetVisible(true);
    for (CommandButton* button : { &blackButton, &redButton, &clubButton, &diamondButton, &spadeButton, &heartButton })
        button->SetEnabled(true);
}

// The captions are switched before the figure is written because ShowGambleToWin reads their
// visibility. The first tick shows the suit half alone, the second the colour half.
void DoubleUpWindow::OnSuitColourFlash()
{
    suitCaption.SetVisible(!suitHalfShowing);
    redBlackCaption.SetVisible(suitHalfShowing);
    suitHalfShowing = !suitHalfShowing;
    // While a card is drawn the amount it left shows only after the wait: the figure to win
    // keeps following the amount shown until then.
    if (m_drawing)
        return;
    if (const std::optional<Gamble> gamble = m_client.OpenGamble())
        ShowGambleToWin(*gamble);
}

void DoubleUpWindow::OnYouWinFlashTimer()
{
    youWinCaption.SetVisible(!youWinCaption.Visible());
    youWinShadow.SetVisible(youWinCaption.Visible());
    // The counter runs from 0 to 5: the sixth tick finds 5, hides the text, stops the timer and
    // resets the count for the next win.
    if (m_winToggles >= kWinToggles - 1) {
        youWinFlashTimer.SetEnabled(false);
        m_winToggles = 0;
    } else {
        ++m_winToggles;
    }
}

// Keys are turned into clicks on the matching button, so they follow its state instead of calling
// GambleOn or TakeWin directly.
bool DoubleUpWindow::OnKeyPressed(Key key)
{
    CommandButton* button = nullptr;
    switch (key) {
    case Key::R:
        button = &redButton;
        break;
    case Key::B:
        button = &blackButton;
        break;
    case Key::H:
        button = &heartButton;
        break;
    case Key::D:
        button = &diamondButton;
        break;
    case Key::S:
        button = &spadeButton;
        break;
    case Key::C:
        button = &clubButton;
        break;
    case Key::T:
    case Key::Enter:
    case Key::Escape:
        button = &takeWinButton;
        break;
    default:
        return false;
    }
    // A refused key is still this window's: it does not fall through to the game behind.
    GetLoop().ClickFromKey(*button);
    return true;
}

void DoubleUpWindow::OnCardTimer()
{
    ++cardTicksSinceGamble;
    if (cardTicksSinceGamble <= kCardTicksBeforeBack)
        return;
    // Stopping the timer is what makes Gambling() false again, so it has to happen before a new
    // choice can be accepted.
    cardTimer.SetEnabled(false);
    ShowCardBack();
    // Done even when the double-up is about to end, because Open does not enable the choices and
    // the same window serves the next gamble.
    EnableChoices();
    // A lost card or the last card of the row ends the double-up with what the gamble holds.
    const std::optional<Gamble> gamble = m_client.OpenGamble();
    // A client with no open gamble is treated like a finished one, so the window does not stay up
    // with nothing to bet.
    if (!gamble || gamble->Over())
        TakeWin();
}

} // namespace velmora
