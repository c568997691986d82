// The double-up window on the headless host: gambles clicked through host input in virtual
// time, the card draws read ahead from a copy of the game's generator.

#include "assets/AssetNames.h"
#include "doubleup/DoubleUpWindow.h"
#include "platform/HeadlessHost.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace velmora {

static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ") " << r.w << " x " << r.h;
}

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets";
constexpr Nanoseconds kMs = kMillisecond;

// The machine's side of the double-up as the window sees it: a gamble of its own, settled by the
// game's rules, its cards drawn from the test's seeded generator.
class FakeClient : public DoubleUpClient {
public:
    explicit FakeClient(Random& random) : m_random(random) { }

    void Start(std::int64_t stake)
    {
        gamble = Gamble(stake);
        cards.clear();
        calls.clear();
    }

    std::optional<Gamble> OpenGamble() const override { return gamble; }
    std::optional<CardOutcome> GambleOn(GambleChoice choice) override
    {
        if (!gamble || gamble->Over())
            return std::nullopt;
        const GambleCard card { choice.onSuit, choice.value, DrawCardSuit(m_random) };
        const bool won = gamble->Settle(card);
        cards.push_back(card);
        return CardOutcome { card, won, *gamble };
    }
    void TakeWin() override
    {
        const std::int64_t amount = gamble ? gamble->Amount() : -1;
        calls.push_back("TakeWin " + std::to_string(amount));
        countUps.push_back(amount);
        gamble.reset();
    }
    void ActivateMainWindow() override { calls.push_back("ActivateMainWindow"); }

    std::optional<Gamble> gamble;
    std::vector<std::int64_t> countUps;
    std::vector<GambleCard> cards;
    std::vector<std::string> calls;

private:
    Random& m_random;
};

// Samples a few facts about the window every 10 ms of virtual time, from a window of its own,
// so that the test sees what happens during the 500 ms wait inside a click.
class Probe {
public:
    struct Sample {
        Nanoseconds time;
        bool choicesEnabled;
        bool takeWinShown;
        bool winShown;
        bool backShown;
    };

    Probe(EventLoop& loop, DoubleUpWindow& window)
        : m_window(loop, "probe")
        , m_timer(
              m_window, 10,
              [this, &loop, &window] {
                  bool enabled = window.redButton.Enabled() && window.blackButton.Enabled();
                  for (int suit = kSpades; suit <= kDiamonds; ++suit)
                      enabled = enabled && window.SuitButton(suit).Enabled();
                  samples.push_back({ loop.Now(), enabled, window.takeWinButton.Visible(),
                      window.youWinCaption.Visible(), window.backCard.Visible() });
              },
              true)
    {
    }

    std::vector<Sample> samples;

private:
    Window m_window;
    Timer m_timer;
};

class DoubleUpTest : public ::testing::Test {
protected:
    explicit DoubleUpTest(std::uint64_t seed = 20240611) : random(seed) { }

    void SetUp() override
    {
        // Away from counter value 0: the stopwatch counts a change of sign of the counter's low
        // half as time up, which would cut a wait that starts at 0 short.
        host.AdvanceClock(1000 * kMs);
        auto made = DoubleUpWindow::Create(loop, client, kAssets);
        ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
        window = std::move(made.Value());
        loaded = host.Now();
    }

    // What the main window does when its double-up button is clicked.
    void Open(std::int64_t stake)
    {
        client.Start(stake);
        window->Open();
    }

    // The suit of the next card, read from a copy of the generator.
    int NextSuit() const
    {
        SeededRandom copy = random;
        return DrawCardSuit(copy);
    }

    void RunFor(Nanoseconds duration)
    {
        loop.RunUntil([] { return false; }, host.Now() + duration);
    }

    // Clicks the centre of a control through host input, now, and lets the click happen.
    void ClickOn(Control& control)
    {
        const Rect r = control.ScreenRect();
        host.Click(host.Now(), r.x + r.w / 2, r.y + r.h / 2);
        loop.DoEvents();
    }

    void GambleOnSuit(int suit) { ClickOn(window->SuitButton(suit)); }
    void GambleOnColour(int colour) { ClickOn(colour == kRed ? window->redButton : window->blackButton); }

    // A suit gamble that wins or loses as asked; returns the card drawn.
    int GambleSuitTo(bool win)
    {
        const int drawn = NextSuit();
        GambleOnSuit(win ? drawn : (drawn + 1) % 4);
        return drawn;
    }
    int GambleColourTo(bool win)
    {
        const int drawn = NextSuit();
        const int colour = ColourOf(drawn);
        GambleOnColour(win ? colour : 1 - colour);
        return drawn;
    }

    std::vector<std::string> SoundsPlayed() const
    {
        std::vector<std::string> names;
        for (const PlayedSound& sound : host.Sounds())
            names.push_back(sound.fileName);
        return names;
    }

    HeadlessHost host;
    EventLoop loop { host, kAssets / "fonts" };
    SeededRandom random;
    FakeClient client { random };
    std::unique_ptr<DoubleUpWindow> window;
    Nanoseconds loaded = 0;
};

TEST_F(DoubleUpTest, LoadsHiddenWithTheCardBackAndAnEmptyStrip)
{
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->Loaded());
    EXPECT_EQ(window->Bounds(), (Rect { -11, -5, 815, 607 }));
    EXPECT_TRUE(window->backCard.Visible());
    for (int suit = 0; suit < 4; ++suit)
        EXPECT_FALSE(window->CardFace(suit).Visible());
    for (const ImageControl& icon : window->previousCards)
        EXPECT_FALSE(icon.Visible());
    EXPECT_FALSE(window->youWinCaption.Visible());
    EXPECT_TRUE(window->takeWinButton.Visible());
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "0"); // twice the amount, "0" until the main window writes it
    EXPECT_TRUE(window->suitCaption.Visible());
    EXPECT_TRUE(window->redBlackCaption.Visible());
    EXPECT_EQ(window->previousCardsBar.Bounds(), (Rect { 30, 113, 758, 24 }));
    EXPECT_EQ(window->heartCard.Bounds(), (Rect { 344, 195, 141, 200 }));
}

TEST_F(DoubleUpTest, ShownWindowCoversTheScreenWithItsCardAndButtons)
{
    Open(150);
    RunFor(10 * kMs);
    const Surface frame = loop.ComposeFrame();
    // Black all round, the card back in the middle, white choice buttons.
    EXPECT_EQ(frame.At(5, 5), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(795, 595), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(window->redButton.Left() + 4, window->redButton.Top() + 4) & 0xFFFFFF, 0xFFFFFFu);
    const Rect card = window->backCard.ScreenRect();
    EXPECT_NE(frame.At(card.x + card.w / 2, card.y + card.h / 2), Rgb(0, 0, 0));
    EXPECT_EQ(window->gambleAmountLabel.Caption(), "150");

    // After two won colour gambles: a face up, the strip with two cards, the win text; saved
    // next to the build for a look.
    GambleColourTo(true);
    RunFor(2010 * kMs);
    GambleColourTo(true);
    RunFor(310 * kMs);
    const Surface after = loop.ComposeFrame();
    EXPECT_TRUE(window->youWinCaption.Visible());
    EXPECT_TRUE(SavePng(after, std::filesystem::path(VELMORA_BINARY_DIR) / "doubleup.png"));
}

TEST_F(DoubleUpTest, ControlsSitOnScreenWhereTheLayoutPutsThem)
{
    // The layout is measured from the window's corner, 11 pixels left of and 5 above the
    // screen's: on screen every control lies 11 pixels left of and 5 above its layout position.
    struct Case {
        const char* name;
        const Control& control;
        Rect layout;
    };
    const Case cases[] = {
        { "instructionsCaption", window->instructionsCaption, { 205, 26, 417, 25 } },
        { "previousCardsBar", window->previousCardsBar, { 30, 113, 758, 24 } },
        { "previousCards[0]", window->previousCards[0], { 359, 113, 29, 29 } },
        { "previousCards[9]", window->previousCards[9], { 718, 113, 29, 29 } },
        { "gambleAmountLabel", window->gambleAmountLabel, { 98, 320, 129, 33 } },
        { "gambleToWinLabel", window->gambleToWinLabel, { 604, 320, 129, 33 } },
        { "backCard", window->backCard, { 344, 195, 141, 200 } },
        { "youWinCaption", window->youWinCaption, { 320, 275, 185, 41 } },
        { "redButton", window->redButton, { 92, 456, 142, 35 } },
        { "clubButton", window->clubButton, { 677, 520, 63, 33 } },
        { "takeWinButton", window->takeWinButton, { 324, 515, 185, 41 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control.ScreenRect(), (Rect { c.layout.x - 11, c.layout.y - 5, c.layout.w, c.layout.h }));
    }

    // Shown, the window still covers the whole 800 x 600 screen in black, and the take-win
    // button's white face starts at x 313, y 510 on screen.
    Open(150);
    RunFor(10 * kMs);
    const Surface frame = loop.ComposeFrame();
    EXPECT_EQ(frame.At(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(799, 599), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(799, 0), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(0, 599), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(312, 530), Rgb(0, 0, 0));
    EXPECT_NE(frame.At(316, 530), Rgb(0, 0, 0));
    // A click near the take-win button's top left corner on screen reaches it.
    host.Click(host.Now(), 316, 512);
    loop.DoEvents();
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(client.countUps, (std::vector<std::int64_t> { 150 }));
}

TEST_F(DoubleUpTest, GambleToWinShowsTheStakesFigureFromTheMomentTheWindowShows)
{
    // First double-up, before the display's first tick: both halves show, with twice the stake.
    struct Case {
        std::int64_t stake;
        const char* flash;
    };
    const Case firstOpen[] = { { 1, "2" }, { 25, "50" }, { 101000, "202000" } };
    for (const Case& c : firstOpen) {
        SCOPED_TRACE(c.stake);
        Open(c.stake);
        EXPECT_EQ(window->gambleToWinLabel.Caption(), c.flash);
        EXPECT_TRUE(window->suitCaption.Visible());
        EXPECT_TRUE(window->redBlackCaption.Visible());
        window->Hide();
    }
    Open(25);
    RunFor(500 * kMs);
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "50");

    // After its first tick the "Suit" half shows four times the amount. Taking the win now and
    // opening the next double-up at once shows the new stake's figure for that half.
    RunFor(loaded + 1010 * kMs - host.Now());
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "100");
    ClickOn(window->takeWinButton);
    Open(40);
    EXPECT_TRUE(window->suitCaption.Visible());
    EXPECT_FALSE(window->redBlackCaption.Visible());
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "160");

    // A lost gamble shows 0 until the window closes itself; the next double-up shows the
    // "Red/Black" half, which the display had reached, with twice its stake.
    GambleSuitTo(false);
    ASSERT_TRUE(loop.RunUntil([&] { return !window->Visible(); }, host.Now() + 3000 * kMs));
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "0");
    RunFor(loaded + 5010 * kMs - host.Now()); // the "Suit" half at 5000 ms
    RunFor(1000 * kMs);                       // the "Red/Black" half at 6000 ms
    Open(7);
    EXPECT_FALSE(window->suitCaption.Visible());
    EXPECT_TRUE(window->redBlackCaption.Visible());
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "14");
}

TEST_F(DoubleUpTest, TakingTheWinBeforeAnyGambleReturnsTheStake)
{
    Open(40);
    ClickOn(window->takeWinButton);
    EXPECT_EQ(client.calls, (std::vector<std::string> { "TakeWin 40", "ActivateMainWindow" }));
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->Loaded()); // hidden, never unloaded
    EXPECT_TRUE(host.Sounds().empty());
}

struct LossCase {
    const char* name;
    bool onSuit;
};

TEST_F(DoubleUpTest, LostGambleShowsZeroClonksAndClosesTwoSecondsLaterWithNothing)
{
    const LossCase cases[] = { { "suit", true }, { "colour", false } };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t soundsBefore = host.Sounds().size();
        Open(25);
        const Nanoseconds clicked = host.Now();
        const int drawn = c.onSuit ? GambleSuitTo(false) : GambleColourTo(false);

        // The click returns after the 500 ms wait with the result shown.
        const Nanoseconds result = host.Now();
        EXPECT_GT(result - clicked, 500 * kMs);
        EXPECT_LT(result - clicked, 502 * kMs);
        EXPECT_EQ(window->gambleAmountLabel.Caption(), "0");
        EXPECT_EQ(window->gambleToWinLabel.Caption(), "0") << "nothing left to win, shown at once";
        EXPECT_TRUE(window->gambleLostCaption.Visible());
        EXPECT_TRUE(window->CardFace(drawn).Visible());
        EXPECT_FALSE(window->backCard.Visible());
        ASSERT_EQ(host.Sounds().size(), soundsBefore + 1);
        EXPECT_EQ(host.Sounds().back().fileName, "DU-Clonk.wav");
        EXPECT_EQ(host.Sounds().back().missing, MissingSound::PlayDefault);

        RunFor(1990 * kMs);
        EXPECT_TRUE(window->Visible()) << "closed before two seconds";
        EXPECT_TRUE(client.calls.empty());
        RunFor(20 * kMs);
        EXPECT_FALSE(window->Visible());
        EXPECT_TRUE(window->backCard.Visible());
        EXPECT_FALSE(window->CardFace(drawn).Visible());
        EXPECT_EQ(client.calls, (std::vector<std::string> { "TakeWin 0", "ActivateMainWindow" }));
        // Ready for the next double-up: choices back, the take-win button shown.
        EXPECT_TRUE(window->takeWinButton.Visible());
        EXPECT_TRUE(window->spadeButton.Enabled());
        EXPECT_FALSE(window->gambleLostCaption.Visible());
    }
}

struct StreakCase {
    const char* name;
    bool onSuit;
    std::int64_t factor;
};

TEST_F(DoubleUpTest, FiveRightGuessesInARowCloseTheWindowWithTheAmount)
{
    const StreakCase cases[] = { { "suits", true, 1024 }, { "colours", false, 32 } };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(7);
        std::int64_t expected = 7;
        for (int gamble = 1; gamble <= 5; ++gamble) {
            SCOPED_TRACE(gamble);
            ASSERT_TRUE(window->Visible());
            c.onSuit ? GambleSuitTo(true) : GambleColourTo(true);
            expected *= c.onSuit ? 4 : 2;
            EXPECT_EQ(window->gambleAmountLabel.Caption(), std::to_string(expected));
            EXPECT_EQ(host.Sounds().back().fileName, "DU-Ding.wav");
            EXPECT_EQ(client.cards.size(), std::size_t(gamble));
            RunFor(2010 * kMs);
        }
        EXPECT_EQ(expected, 7 * c.factor);
        EXPECT_FALSE(window->Visible());
        const std::string amount = std::to_string(7 * c.factor);
        EXPECT_EQ(client.calls, (std::vector<std::string> { "TakeWin " + amount, "ActivateMainWindow" }));
    }
}

TEST_F(DoubleUpTest, EachDoubleUpAllowsFiveGamblesAfterAnEarlierTake)
{
    Open(10);
    GambleColourTo(true);
    RunFor(2010 * kMs);
    GambleColourTo(true);
    RunFor(2010 * kMs);
    ClickOn(window->takeWinButton);
    EXPECT_EQ(client.countUps, (std::vector<std::int64_t> { 40 }));

    Open(3);
    for (int gamble = 1; gamble <= 4; ++gamble) {
        GambleColourTo(true);
        RunFor(2010 * kMs);
        EXPECT_TRUE(window->Visible()) << "closed after gamble " << gamble;
    }
    GambleColourTo(true);
    RunFor(2010 * kMs);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(client.countUps, (std::vector<std::int64_t> { 40, 3 * 32 }));
}

TEST_F(DoubleUpTest, StripFillsLeftToRightThenNewCardsEnterAtTheLeft)
{
    std::vector<int> cards;
    while (cards.size() < 12) {
        Open(1);
        // Right colours keep the window open; the fifth gamble closes it.
        for (int gamble = 0; gamble < 5 && cards.size() < 12; ++gamble) {
            cards.push_back(GambleColourTo(true));
            RunFor(2010 * kMs);
            if (cards.size() <= 10) {
                for (std::size_t i = 0; i < 10; ++i)
                    EXPECT_EQ(window->previousCards[i].Visible(), i < cards.size()) << "after card " << cards.size();
            }
        }
        if (window->Visible())
            ClickOn(window->takeWinButton);
    }
    const std::vector<int> expected { cards[11], cards[10], cards[0], cards[1], cards[2], cards[3], cards[4], cards[5],
        cards[6], cards[7] };
    const std::vector<int> firstTen(cards.begin(), cards.begin() + 10);
    ASSERT_NE(expected, firstTen) << "this seed cannot tell a shifted strip from an unshifted one";
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(window->previousCards[i].Visible());
        EXPECT_TRUE(window->previousCards[i].GetPicture().SameAs(window->SuitIcon(expected[i])));
    }
}

TEST_F(DoubleUpTest, ChoicesAreDisabledAndTakeWinHiddenForTheWholeGamble)
{
    Probe probe(loop, *window);
    Open(20);
    RunFor(100 * kMs);
    const Nanoseconds clicked = host.Now();
    // Further clicks on every choice while the card is drawn and while the result shows.
    for (Nanoseconds at : { clicked + 200 * kMs, clicked + 900 * kMs, clicked + 2300 * kMs }) {
        for (Control* control : std::vector<Control*> { &window->spadeButton, &window->clubButton, &window->heartButton,
                 &window->diamondButton, &window->redButton, &window->blackButton, &window->takeWinButton }) {
            const Rect r = control->ScreenRect();
            host.Click(at, r.x + r.w / 2, r.y + r.h / 2);
        }
    }
    GambleColourTo(true);
    RunFor(2600 * kMs);

    EXPECT_EQ(client.cards.size(), 1u) << "a click during the gamble drew another card";
    EXPECT_TRUE(client.calls.empty()) << "a take-win click went through during the gamble";
    EXPECT_TRUE(window->Visible());

    Nanoseconds reenabled = 0;
    for (const Probe::Sample& s : probe.samples) {
        const Nanoseconds t = s.time - clicked;
        if (t < 0)
            EXPECT_TRUE(s.choicesEnabled && s.takeWinShown);
        else if (t > 0 && t < 2490 * kMs) {
            EXPECT_FALSE(s.choicesEnabled) << "at " << t / kMs << " ms";
            EXPECT_FALSE(s.takeWinShown) << "at " << t / kMs << " ms";
        } else if (reenabled == 0 && s.choicesEnabled) {
            reenabled = t;
        }
    }
    // The 500 ms wait, then four ticks of the 500 ms card timer.
    EXPECT_GE(reenabled, 2500 * kMs);
    EXPECT_LE(reenabled, 2520 * kMs);
}

TEST_F(DoubleUpTest, WinTextFlashesSixTimesOverEighteenHundredMilliseconds)
{
    Probe probe(loop, *window);
    Open(5);
    GambleSuitTo(true);
    const Nanoseconds result = host.Now();
    RunFor(3000 * kMs);

    std::vector<std::pair<Nanoseconds, bool>> toggles;
    bool shown = false;
    for (const Probe::Sample& s : probe.samples) {
        if (s.winShown != shown) {
            toggles.emplace_back(s.time - result, s.winShown);
            shown = s.winShown;
        }
    }
    ASSERT_EQ(toggles.size(), 6u);
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toggles[i].second, i % 2 == 0);
        EXPECT_NEAR(double(toggles[i].first), double(Nanoseconds(i + 1) * 300 * kMs), 12.0 * kMs);
    }
    EXPECT_FALSE(window->youWinCaption.Visible());

    // A lost gamble does not flash.
    probe.samples.clear();
    Open(5);
    GambleSuitTo(false);
    RunFor(2500 * kMs);
    EXPECT_GE(probe.samples.size(), 240u) << "the probe looked every 10 ms of the 2.5 s";
    for (const Probe::Sample& s : probe.samples)
        EXPECT_FALSE(s.winShown);
}

TEST_F(DoubleUpTest, GambleToWinDisplayAlternatesEverySecond)
{
    // The display runs from load, shown or hidden.
    Open(25);
    struct Expected {
        Nanoseconds at;
        bool suit;
        const char* flash;
    };
    const Expected steps[] = { { 990, true, "50" }, { 1010, true, "100" }, { 2010, false, "50" }, { 3010, true, "100" },
        { 4010, false, "50" } };
    for (const Expected& step : steps) {
        SCOPED_TRACE(step.at);
        RunFor(loaded + step.at * kMs - host.Now());
        EXPECT_EQ(window->suitCaption.Visible(), step.suit);
        EXPECT_EQ(window->redBlackCaption.Visible(), !step.suit || step.at < 1000);
        EXPECT_EQ(window->gambleToWinLabel.Caption(), step.flash);
    }
    // After a loss the display shows what is left to win: nothing.
    GambleSuitTo(false);
    RunFor(1010 * kMs);
    EXPECT_EQ(window->gambleToWinLabel.Caption(), "0");
}

TEST_F(DoubleUpTest, TEnterAndEscapeTakeTheWin)
{
    for (const Key key : { Key::T, Key::Enter, Key::Escape }) {
        SCOPED_TRACE(int(key));
        Open(30);
        host.PressKey(host.Now(), key);
        loop.DoEvents();
        EXPECT_FALSE(window->Visible());
        EXPECT_EQ(client.calls, (std::vector<std::string> { "TakeWin 30", "ActivateMainWindow" }));
    }
}

TEST_F(DoubleUpTest, YouWinIsDrawnOverTheCardWithoutAStripAcrossIt)
{
    // Where the text's box lies over the card, beside the letters, the card face shows through.
    Open(5);
    GambleSuitTo(true);
    ASSERT_TRUE(loop.RunUntil([&] { return window->youWinCaption.Visible(); }, host.Now() + 400 * kMs));
    const Surface frame = loop.ComposeFrame();
    const Rect text = window->youWinCaption.ScreenRect();
    const Rect card = window->heartCard.ScreenRect();
    ASSERT_GT(card.x, text.x) << "the text runs across the card";
    for (const auto& [x, y] : { std::pair { card.x + 2, text.y + 1 }, std::pair { card.x + card.w - 3, text.y + 1 },
             std::pair { card.x + 2, text.y + text.h - 2 } }) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_NE(frame.At(x, y), Rgb(0, 0, 0));
    }
}

TEST(DoubleUpAssets, MissingPictureIsNamed)
{
    const auto folder = std::filesystem::temp_directory_path() / ("doubleup-assets-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(kAssets, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / assets::kAceDiamonds.path);

    HeadlessHost host;
    EventLoop loop(host, folder / "fonts");
    SeededRandom random(1);
    FakeClient client(random);
    auto made = DoubleUpWindow::Create(loop, client, folder);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(made.Ok());
    EXPECT_NE(made.ErrorMessage().find("ace_diamonds.png"), std::string::npos) << made.ErrorMessage();
}

} // namespace
} // namespace velmora
