/*
 * Runs a double-up gamble in which the window itself draws the card and works out the amount. The
 * stake lives in the caption of amountBet: SetAmountBet writes it, SettleGamble multiplies or
 * clears it, and TakeWin reads it back for the client. A choice draws a card and shows it for half
 * a second while events are pumped, then settles and starts the card timer. That timer turns the
 * card back and either allows another guess or, after a loss or the last gamble of the row, takes
 * the win. The flags returnFlag, fiveTimes and coun carry the state between these steps.
 */
#include "doubleup/doubleUp.h"

#include "assets/AssetNames.h"
#include "reels/clsHighResTimer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace velmora {

namespace {

constexpr Pixel kBlackColour = Rgb(0, 0, 0);
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kLightOrange = Rgb(255, 192, 128);
constexpr FontSpec kArialLarge { FontFamily::Arial, 15.75 };
constexpr FontSpec kSansAmount { FontFamily::Sans, 24 };
constexpr FontSpec kArialWin { FontFamily::Arial, 26.25, FontWeight::Bold };

constexpr int kWindowLeft = -11;
constexpr int kWindowTop = -5;
constexpr int kWindowWidth = 815;
constexpr int kWindowHeight = 607;

constexpr int kWaitMs = 500;
constexpr int kCardTicksBeforeBack = 3; // the card back returns on the fourth 500 ms tick
constexpr int kWinToggles = 6;          // shown, hidden, ... over 1800 ms, ending hidden

constexpr std::array<int, doubleUp::kStripLength> kIconLefts { 359, 399, 439, 479, 519, 559, 599, 639, 680, 718 };

// Expands to one image per index, all with the same parent, so the array length follows the
// sequence passed in.
template<std::size_t... I>
std::array<ImageControl, sizeof...(I)> MakeImages(Control* parent, std::index_sequence<I...>)
{
    return { ((void)I, ImageControl(parent))... };
}

void StyleLabel(Label& label, int left, int top, int width, int height, FontSpec font, Alignment alignment)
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

// A missing picture is reported before the window is constructed, so the caller gets either a
// complete window or the message.
Result<std::unique_ptr<doubleUp>> doubleUp::Create(EventLoop& loop, DoubleUpClient& client, Random& random,
    const std::filesystem::path& assetFolder)
{
    Result<DoubleUpPictures> pictures = DoubleUpPictures::Load(assetFolder);
    if (!pictures)
        return Error { "The double-up window cannot be shown: " + pictures.ErrorMessage() };
    return std::make_unique<doubleUp>(ConstructionKey {}, loop, client, random, std::move(pictures.Value()));
}

doubleUp::doubleUp(ConstructionKey, EventLoop& loop, DoubleUpClient& client, Random& random, DoubleUpPictures pictures)
    : Window(loop, "Double Up", WindowFrame::None)
    , Image4(this)
    , Label3(this, "Choose a SUIT, RED/BLACK or TAKE WIN")
    , Label2(this, "Previous Cards")
    , Icons(MakeImages(this, std::make_index_sequence<kStripLength>()))
    , gamble(this, "Gamble Amount")
    , amountBet(this, "0")
    , Label1(this, "Gamble to Win")
    , lblSuit(this, "Suit")
    , lblRedBlack(this, "Red/Black")
    , lblFlash(this, "0")
    , backCard(this)
    , spadeCard(this)
    , clubCard(this)
    , heartCard(this)
    , diamondCard(this)
    , lblWin(this, "YOU WIN!!!")
    , red(this, {}, ButtonStyle::Graphical)
    , black(this, {}, ButtonStyle::Graphical)
    , heart(this, {}, ButtonStyle::Graphical)
    , diamond(this, {}, ButtonStyle::Graphical)
    , spade(this, {}, ButtonStyle::Graphical)
    , club(this, {}, ButtonStyle::Graphical)
    , back(this, {}, ButtonStyle::Graphical)
    , suitColourFlash(*this, 1000, [this] { OnSuitColourFlash(); }, true)
    , timerWin(*this, 300, [this] { OnTimerWin(); })
    , cardTimer(*this, 500, [this] { OnCardTimer(); })
    , m_client(client)
    , m_random(random)
    , m_counter(loop.GetHost())
    , m_pictures(std::move(pictures))
{
    // The window's corner lies 11 pixels left of and 5 above the screen's, and the controls are
    // placed from that corner; at 815 x 607 (wider and taller on a larger screen) the window
    // covers the whole screen.
    const Host& host = loop.GetHost();
    // The corner values are negative, so subtracting them adds: a 1920 x 1080 screen gives 1931 x
    // 1085, which ends exactly at the screen's right and bottom edges.
    Move(kWindowLeft, kWindowTop, std::max(kWindowWidth, host.ScreenWidth() - kWindowLeft),
        std::max(kWindowHeight, host.ScreenHeight() - kWindowTop));
    SetBackColor(kBlackColour);

    Image4.Move(30, 113, 758, 24);
    Image4.SetStretch(true);
    Image4.SetPicture(m_pictures.bar);

    StyleLabel(Label3, 205, 26, 417, 25, kArialLarge, Alignment::Left);
    StyleLabel(Label2, 164, 113, 153, 25, kArialLarge, Alignment::Center);
    // A hidden icon means an unused place in the strip; AddPreviousCard depends on all of them
    // starting this way.
    for (std::size_t i = 0; i < Icons.size(); ++i) {
        Icons[i].Move(kIconLefts[i], 113, 29, 29);
        Icons[i].SetStretch(true);
        Icons[i].SetVisible(false);
    }
    StyleLabel(gamble, 90, 263, 153, 25, kArialLarge, Alignment::Left);
    StyleLabel(amountBet, 98, 320, 129, 33, kSansAmount, Alignment::Center);
    StyleLabel(Label1, 601, 264, 145, 25, kArialLarge, Alignment::Left);
    StyleLabel(lblSuit, 605, 289, 129, 25, kArialLarge, Alignment::Center);
    StyleLabel(lblRedBlack, 598, 288, 145, 25, kArialLarge, Alignment::Center);
    StyleLabel(lblFlash, 604, 320, 129, 33, kSansAmount, Alignment::Center);

    backCard.Move(344, 195, 141, 200);
    backCard.SetStretch(true);
    backCard.SetPicture(m_pictures.cardBack);
    for (int suit = kSpades; suit <= kDiamonds; ++suit) {
        ImageControl& face = CardFace(suit);
        face.Move(344, 195, 141, 200);
        face.SetStretch(true);
        // From here on the pictures are read from the member, as the constructor's parameter has
        // already been moved from.
        face.SetPicture(m_pictures.cardFaces[std::size_t(suit)]);
        face.SetVisible(false);
    }
    StyleLabel(lblWin, 320, 275, 185, 41, kArialWin, Alignment::Center);
    lblWin.SetForeColor(kLightOrange);
    lblWin.SetVisible(false);

    StyleChoice(red, 92, 456, 142, 35, m_pictures.redButton);
    StyleChoice(black, 600, 456, 142, 33, m_pictures.blackButton);
    StyleChoice(heart, 92, 520, 63, 33, m_pictures.suitIcons[kHearts]);
    StyleChoice(diamond, 174, 520, 63, 33, m_pictures.suitIcons[kDiamonds]);
    StyleChoice(spade, 600, 520, 63, 33, m_pictures.suitIcons[kSpades]);
    StyleChoice(club, 677, 520, 63, 33, m_pictures.suitIcons[kClubs]);
    StyleChoice(back, 324, 515, 185, 41, m_pictures.takeWinButton);

    // Each handler passes the code its button stands for, and SettleGamble later receives only
    // whether that code matched the card.
    spade.Click = [this] { GambleOnSuit(kSpades); };
    club.Click = [this] { GambleOnSuit(kClubs); };
    heart.Click = [this] { GambleOnSuit(kHearts); };
    diamond.Click = [this] { GambleOnSuit(kDiamonds); };
    red.Click = [this] { GambleOnColour(kRed); };
    black.Click = [this] { GambleOnColour(kBlack); };
    back.Click = [this] { TakeWin(); };
}

doubleUp::~doubleUp() = default;

// A stake of 50 shows 100 as the figure to win before the first tick, when both captions are
// visible, and 200 if the suit half is showing alone.
void doubleUp::SetAmountBet(std::int64_t credits)
{
    WriteAmount(credits);
    // The figure to win belongs to this stake from the moment the window shows, not only from
    // the display's next tick: four times it while the "Suit" half shows alone, else twice it.
    const bool suitHalf = lblSuit.Visible() && !lblRedBlack.Visible();
    lblFlash.SetCaption(std::to_string(credits * (suitHalf ? 4 : 2)));
}

// Changes the stake only. After a settled card the figure to win follows at the next tick of
// OnSuitColourFlash.
void doubleUp::WriteAmount(std::int64_t credits) { amountBet.SetCaption(std::to_string(credits)); }

// The caption must hold plain digits, as std::to_string writes them: parsing stops at the first
// other character, so a grouped "1,000" would be read as 1. Text that is no number, or one too
// large for 64 bits, leaves the result at 0.
std::int64_t doubleUp::AmountBet() const
{
    const std::string& text = amountBet.Caption();
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

ImageControl& doubleUp::CardFace(int suitCode)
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

CommandButton& doubleUp::SuitButton(int suitCode)
{
    switch (suitCode) {
    case kSpades:
        return spade;
    case kClubs:
        return club;
    case kHearts:
        return heart;
    default:
        return diamond;
    }
}

// The amount is taken from the caption, which SettleGamble has set to 0 after a loss, so a lost
// double-up passes through the same steps with nothing to count. Clearing fiveTimes gives the next
// double-up a full row of gambles.
void doubleUp::TakeWin()
{
    const std::int64_t amount = AmountBet();
    fiveTimes = 0;
    Hide();
    m_client.CountUpWins(amount);
    // In percent mode the amount is only counted up; otherwise it is also stored as the won value.
    if (!m_client.PercentMode())
        m_client.SetWonValue(amount);
    // Last, so that the main window is shown and repainted with the returned amount.
    m_client.ActivateMainWindow();
}

// A right suit multiplies the stake by 4, the same factor the suit half of the display uses; the
// two must be changed together.
void doubleUp::GambleOnSuit(int suitCode)
{
    if (Gambling())
        return;
    const std::optional<int> drawn = DrawAndShowCard();
    if (!drawn)
        return;
    SettleGamble(*drawn == suitCode, 4);
}

// The drawn suit is reduced to its colour before the comparison, so either suit of the chosen
// colour wins and the stake is doubled.
void doubleUp::GambleOnColour(int colourCode)
{
    if (Gambling())
        return;
    const std::optional<int> drawn = DrawAndShowCard();
    if (!drawn)
        return;
    SettleGamble(ColourOf(*drawn) == colourCode, 2);
}

// The random number is scaled by four and truncated to a suit code: 0.6 gives 2.4 and so code 2.
// The cap keeps a value of 1.0 from producing a code past kDiamonds. An empty result tells the
// caller not to settle.
std::optional<int> doubleUp::DrawAndShowCard()
{
    DisableChoices();
    // Clears the mark of an earlier loss, which would otherwise end the double-up after this card
    // even if it wins.
    returnFlag = false;
    // The game's one generator, seeded once at start-up: drawing from it afresh for every card
    // keeps two gambles in quick succession independent.
    const int suit = std::min(int(4.0 * m_random.Next()), kDiamonds);
    ShowCardFace(suit);

    // Marks the stretch in which DoEvents can run this window's other handlers before the card has
    // been settled.
    m_drawing = true;
    EventLoop& loop = GetLoop();
    clsHighResTimer wait(m_counter);
    wait.SetTimeMark();
    while (!wait.TimeUp(kWaitMs)) {
        loop.DoEvents();
        if (loop.Quitting() || !Loaded())
            break;
    }
    m_drawing = false;
    if (loop.Quitting() || !Loaded())
        return std::nullopt; // the program is ending: nothing more to settle

    AddPreviousCard(suit);
    // The card timer is not started until SettleGamble, so its count begins at 0 for this card.
    coun = 0;
    // Counts won and lost cards alike, but not one cut short by the program ending, since that
    // path has already returned.
    ++fiveTimes;
    return suit;
}

void doubleUp::SettleGamble(bool won, int factor)
{
    const char* sound = nullptr;
    if (won) {
        timerWin.SetEnabled(true);
        // The old stake is read before the new one replaces it: 10 becomes 40 after a right suit,
        // and then 80 after a right colour.
        WriteAmount(AmountBet() * factor);
        sound = assets::kGambleWonSound;
    } else {
        // The loss is only marked here; OnCardTimer acts on it later, so the losing card stays in
        // view first.
        returnFlag = true;
        WriteAmount(0);
        sound = assets::kGambleLostSound;
    }
    GetLoop().GetHost().PlaySound(std::string(assets::SoundName(sound)), MissingSound::PlayDefault);
    cardTimer.SetEnabled(true);
}

void doubleUp::AddPreviousCard(int suitCode)
{
    std::size_t i = 0;
    // With the tenth place still hidden, the search for a free place is certain to end within the
    // strip.
    if (!Icons[kStripLength - 1].Visible()) {
        while (Icons[i].Visible())
            ++i;
        Icons[i].SetVisible(true);
    } else {
        // Runs from right to left so that no picture is overwritten before it has been copied. The
        // new card then takes the first place, as i is still 0.
        for (std::size_t k = kStripLength - 1; k > 0; --k)
            Icons[k].SetPicture(Icons[k - 1].GetPicture());
    }
    Icons[i].SetPicture(imgsSuits(suitCode));
}

void doubleUp::ShowCardFace(int suitCode)
{
    backCard.SetVisible(false);
    CardFace(suitCode).SetVisible(true);
}

void doubleUp::ShowCardBack()
{
    for (int suit = kSpades; suit <= kDiamonds; ++suit)
        CardFace(suit).SetVisible(false);
    backCard.SetVisible(true);
}

void doubleUp::DisableChoices()
{
    back.SetVisible(false);
    for (CommandButton* button : { &black, &red, &club, &diamond, &spade, &heart })
        button->SetEnabled(false);
}

void doubleUp::EnableChoices()
{
    back.SetVisible(true);
    for (CommandButton* button : { &black, &red, &club, &diamond, &spade, &heart })
        button->SetEnabled(true);
}

// Both figures are worked out afresh from the stake at each tick: a stake of 40 alternates between
// 160 for the suit and 80 for the colour.
void doubleUp::OnSuitColourFlash()
{
    if (!flashFlag) {
        lblRedBlack.SetVisible(false);
        lblSuit.SetVisible(true);
        lblFlash.SetCaption(std::to_string(AmountBet() * 4));
        flashFlag = true;
    } else {
        lblSuit.SetVisible(false);
        lblRedBlack.SetVisible(true);
        lblFlash.SetCaption(std::to_string(AmountBet() * 2));
        flashFlag = false;
    }
}

void doubleUp::OnTimerWin()
{
    lblWin.SetVisible(!lblWin.Visible());
    // The count is tested before it is raised, so the sixth tick finds 5 and stops with the text
    // hidden again.
    if (m_winToggles >= kWinToggles - 1) {
        timerWin.SetEnabled(false);
        m_winToggles = 0;
    } else {
        ++m_winToggles;
    }
}

void doubleUp::OnCardTimer()
{
    ++coun;
    if (coun <= kCardTicksBeforeBack)
        return;
    // The timer repeats until it is disabled, so without this the card would be turned back again
    // on each later tick.
    cardTimer.SetEnabled(false);
    ShowCardBack();
    // The choices are restored before a possible TakeWin, so the hidden window is left ready for
    // its next use.
    EnableChoices();
    if (fiveTimes >= kGamblesInARow || returnFlag)
        TakeWin();
}

} // namespace velmora
