// The score card: its figures against the pay table, drawn text compared with a fresh rendering,
// the window's centring, activation, exit and modality on the headless host.

#include "assets/AssetNames.h"
#include "operator/ScoreCardPainter.h"
#include "operator/ScoreCardWindow.h"
#include "paytable/PayMath.h"
#include "platform/HeadlessHost.h"
#include "platform/Timer.h"
#include "reelview/SymbolPictures.h"
#include "reelview/WinLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace velmora {
namespace {

// Two fixtures split the work. The painter tests paint one card in their fixture's constructor and
// hold the painter's records of figures, texts and symbol places against the scoring data and the
// card's pixels. The window tests schedule input and timers on the headless host first and then
// call ShowModal, which blocks until the exit button unloads the card. Frames and visibility are
// therefore captured inside timer callbacks while the card is open, and the assertions on them
// follow once ShowModal has returned.
const std::filesystem::path kAssets = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets";
constexpr Nanoseconds kMs = kMillisecond;

SymbolPictures LoadSymbols()
{
    auto symbols = LoadSymbolPictures(kAssets);
    if (!symbols)
        throw std::runtime_error(symbols.ErrorMessage());
    return symbols.Value();
}

// The card as the main window draws it, from the pictures it loaded.
Surface PaintedCard(EventLoop& loop)
{
    return ScoreCardWindow::PaintCard(loop, LoadSymbols(), Picture::Load(kAssets / assets::kTitle.path).Value());
}

// The symbols the reels can show, from the strips themselves.
std::set<Symbol> SymbolsOnTheStrips()
{
    // A set, because the same symbol stands on several stops and reels. Reels are numbered from 1.
    std::set<Symbol> symbols;
    for (int reel = 1; reel <= kReelCount; ++reel) {
        for (Symbol s : ReelStrip(reel))
            symbols.insert(s);
    }
    return symbols;
}

class ScoreCardPainterTest : public ::testing::Test {
protected:
    ScoreCardPainterTest()
        : m_symbols(LoadSymbols())
        , m_title(Picture::Load(kAssets / assets::kTitle.path).Value())
        , m_painter(m_fonts, m_symbols, m_title)
        , m_card(m_painter.Paint())
    {
    }

    // Whether the card shows exactly `text` drawn as recorded: the same text rendered afresh
    // on the recorded flat background must match the card pixel for pixel.
    ::testing::AssertionResult ShowsText(const ScoreCardPainter::DrawnText& drawn, const std::string& text)
    {
        const Font* font = m_fonts.Get(drawn.font);
        if (!font)
            return ::testing::AssertionFailure() << "no font";
        const TextSize size = font->Measure(text);
        // With no width, only the background margins would be compared, and the check would pass
        // without looking at a single glyph.
        if (size.width == 0)
            return ::testing::AssertionFailure() << "empty text";
        // A margin of background round the text catches extra or longer text drawn there.
        constexpr int kMargin = 6;
        // A text 30 pixels wide gives a surface 42 wide, which is compared with card columns
        // drawn.x - 6 to drawn.x + 35.
        Surface expected(size.width + 2 * kMargin, size.height, drawn.background);
        font->Draw(expected, kMargin, 0, text, drawn.colour);
        for (int y = 0; y < expected.Height(); ++y) {
            for (int x = 0; x < expected.Width(); ++x) {
                // Alpha is forced to opaque on both sides, so only the colour decides.
                const Pixel want = expected.At(x, y) | 0xFF000000u;
                const Pixel got = m_card.At(drawn.x - kMargin + x, drawn.y + y) | 0xFF000000u;
                if (want != got)
                    return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << x - kMargin << "," << y
                                                         << " from " << drawn.x << "," << drawn.y;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Members are built in the order they are declared here, whatever the initialiser list says.
    // The fonts, symbols and title must stay ahead of m_painter, and m_painter ahead of m_card,
    // because each is used to build what follows.
    FontCache m_fonts { kAssets / "fonts" };
    std::array<Picture, 13> m_symbols;
    Picture m_title;
    ScoreCardPainter m_painter;
    Surface m_card;
};

TEST_F(ScoreCardPainterTest, ShowsEveryLinePayOfEverySymbolTheReelsCarry)
{
    // Each entry is symbol, run length and pay. Runs that pay nothing are left out, so a card
    // listing a zero pay fails the comparison below just as one missing a real pay does.
    std::set<std::tuple<int, int, int>> expected;
    for (Symbol s : SymbolsOnTheStrips()) {
        for (int run = 2; run <= 5; ++run) {
            if (PayTable(s, run) != 0)
                expected.insert({ s, run, PayTable(s, run) });
        }
    }
    ASSERT_FALSE(expected.empty());
    std::set<std::tuple<int, int, int>> shown;
    // The insertion reports false for an entry already present. Without this check a figure listed
    // twice would vanish in the set and the comparison would still hold.
    for (const auto& figure : m_painter.LinePays())
        EXPECT_TRUE(shown.insert({ figure.symbol, figure.run, figure.pay }).second) << "shown twice";
    EXPECT_EQ(shown, expected);

    // What is on the picture is the table's figure, not just what the list says.
    for (const auto& figure : m_painter.LinePays()) {
        SCOPED_TRACE("symbol " + std::to_string(figure.symbol) + " run " + std::to_string(figure.run));
        EXPECT_TRUE(ShowsText(m_painter.Texts().at(figure.text), std::to_string(PayTable(figure.symbol, figure.run))));
    }
}

TEST_F(ScoreCardPainterTest, ShowsTheScatterPaysAndTheRules)
{
    ASSERT_EQ(m_painter.ScatterPays().size(), 3u);
    for (const auto& figure : m_painter.ScatterPays()) {
        SCOPED_TRACE(figure.run);
        EXPECT_EQ(figure.pay, ScatterPay(figure.run));
        EXPECT_TRUE(ShowsText(m_painter.Texts().at(figure.text), std::to_string(ScatterPay(figure.run))));
    }
    // The phrase has to lie within one recorded text; a sentence the painter splits over two lines
    // is found only by a part that stays on one of them.
    auto drawn = [&](const std::string& part) {
        return std::any_of(m_painter.Texts().begin(), m_painter.Texts().end(),
            [&](const auto& text) { return text.text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(drawn("substitutes for all symbols"));
    EXPECT_TRUE(drawn("total stake"));
    EXPECT_TRUE(drawn("Only played lines win, all line wins added."));
}

TEST_F(ScoreCardPainterTest, DrawsEachPayingSymbolAndTheScatterAtSixtyFour)
{
    for (Symbol s : SymbolsOnTheStrips()) {
        SCOPED_TRACE(s);
        const auto& places = m_painter.SymbolPlaces()[std::size_t(s)];
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(places.empty());
        const Rect r = places.front();
        EXPECT_EQ(r.w, 64);
        EXPECT_EQ(r.h, 64);
        // The picture itself is there: its middle pixel, scaled down, is close to the source's.
        const Surface& source = m_symbols[std::size_t(s)].Pixels();
        Surface scaled(64, 64, 0);
        // The expected picture is made by stretching the whole source to 64 by 64, and three
        // points are compared with a tolerance of 8 per colour channel, which allows for small
        // differences in scaling or blending.
        scaled.BlitStretched(source, { 0, 0, source.Width(), source.Height() }, { 0, 0, 64, 64 });
        for (auto [x, y] : { std::pair { 32, 32 }, std::pair { 20, 40 }, std::pair { 44, 24 } }) {
            const Pixel want = scaled.At(x, y);
            const Pixel got = m_card.At(r.x + x, r.y + y);
            EXPECT_NEAR(RedOf(got), RedOf(want), 8);
            EXPECT_NEAR(GreenOf(got), GreenOf(want), 8);
            EXPECT_NEAR(BlueOf(got), BlueOf(want), 8);
        }
    }
    // Symbols on no strip are left off.
    for (int s : { 6, 8, 12 })
        EXPECT_TRUE(m_painter.SymbolPlaces()[std::size_t(s)].empty()) << s;
}

TEST_F(ScoreCardPainterTest, DrawsTheNinePayLinesInTheirColours)
{
    // Each line's colour appears on the card at full strength (the line itself).
    for (int line = 1; line <= kLineCount; ++line) {
        // The match must be exact on at least one pixel, so a line present only as blended edge
        // pixels would not count.
        const Pixel colour = WinLines::WinLineColor(line) | 0xFF000000u;
        const bool found = std::any_of(
            m_card.Pixels().begin(), m_card.Pixels().end(), [&](Pixel p) { return (p | 0xFF000000u) == colour; });
        EXPECT_TRUE(found) << "line " << line;
    }
}

class ScoreCardWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<ScoreCardWindow> Open(HeadlessHost& host, EventLoop& loop)
    {
        (void)host;
        return ScoreCardWindow::Create(loop, PaintedCard(loop));
    }
};

TEST_F(ScoreCardWindowTest, CentredOnALargerScreenWithBlackAround)
{
    // The 800 by 600 card leaves (1024 - 800) / 2 = 112 pixels on the left and (768 - 600) / 2 =
    // 84 above it, the offsets used throughout this test.
    HeadlessHost host(1024, 768);
    EventLoop loop(host, kAssets / "fonts");
    auto card = Open(host, loop);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->cardPicture.Visible()); // hidden until the card is activated

    Surface frame;
    host.PostEvent(host.Now() + 50 * kMs, { InputKind::Deactivate });
    host.PostEvent(host.Now() + 100 * kMs, { InputKind::Activate });
    Timer watcher(
        *card, 10,
        [&] {
            // Takes the frame just before the deactivation posted for 50 ms, after which the
            // picture is hidden. These limits are absolute host times, so they match the posted
            // events only if the clock is still near zero when the test starts.
            if (host.Now() >= 40 * kMs && host.Now() < 50 * kMs)
                frame = loop.ComposeFrame();
        },
        true);
    bool hiddenWhileDeactivated = false;
    // The first tick, at about 75 ms, falls between deactivation at 50 ms and activation at 100
    // ms. Later ticks are ignored because the picture is visible again by then.
    Timer deactivated(
        *card, 75,
        [&] {
            if (host.Now() < 100 * kMs)
                hiddenWhileDeactivated = !card->cardPicture.Visible();
        },
        true);
    // Card position 750, 570 lies within the exit button, which spans 688 to 790 across and 551 to
    // 590 down.
    host.PostEvent(host.Now() + 200 * kMs, { InputKind::MouseDown, 112 + 750, 84 + 570 });
    host.PostEvent(host.Now() + 200 * kMs, { InputKind::MouseUp, 112 + 750, 84 + 570 });
    card->ShowModal();

    EXPECT_FALSE(card->Loaded()); // the exit button unloaded it and ended the modal loop
    EXPECT_GE(host.Now(), 200 * kMs);
    EXPECT_TRUE(hiddenWhileDeactivated);
    EXPECT_EQ(card->cardPicture.Left(), 112);
    EXPECT_EQ(card->cardPicture.Top(), 84);

    ASSERT_EQ(frame.Width(), 1024);
    // Columns 111 and 912 and rows 83 and 684 are the first ones outside the card, so being off by
    // one pixel on any side shows up here.
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 111, 400 }, std::pair { 912, 300 }, std::pair { 500, 83 },
             std::pair { 500, 684 }, std::pair { 1023, 767 } })
        EXPECT_EQ(frame.At(x, y) & 0xFFFFFF, 0u) << x << "," << y;
    // Inside, the painted card, hardly any of it black.
    int coloured = 0;
    for (int y = 84; y < 684; y += 10) {
        for (int x = 112; x < 912; x += 10)
            coloured += (frame.At(x, y) & 0xFFFFFF) != 0;
    }
    // One sample every 10 pixels makes 80 by 60, or 4800 points, of which more than 4320 must not
    // be black.
    EXPECT_GT(coloured, 80 * 60 * 9 / 10);
}

TEST_F(ScoreCardWindowTest, ExitButtonLiesInsideTheCard)
{
    HeadlessHost host;
    EventLoop loop(host, kAssets / "fonts");
    auto card = Open(host, loop);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->exitButton.Bounds(), (Rect { 688, 551, 102, 39 }));
    EXPECT_EQ(card->exitButton.Caption(), "Exit Scorecard");
    EXPECT_EQ(card->cardPicture.Width(), 800);
    EXPECT_EQ(card->cardPicture.Height(), 600);

    Surface frame;
    Timer grab(
        *card, 20,
        [&] {
            // The frame has to be composed before the click, because the click unloads the card.
            frame = loop.ComposeFrame();
            card->exitButton.PerformClick();
        },
        true);
    card->ShowModal();
    ASSERT_EQ(frame.Width(), 800);
    // The whole button shows, clear of the card's gold frame, with its caption inside it.
    EXPECT_EQ(card->cardPicture.Left(), 0);
    const Rect button = card->exitButton.ScreenRect();
    // The button's right edge is 688 + 102 = 790, exactly the limit, so moving or widening it by
    // one pixel to the right fails.
    EXPECT_LE(button.x + button.w, 800 - 10);
    EXPECT_EQ(frame.At(button.x + 4, button.y + button.h / 2) & 0xFFFFFF, Rgb(212, 208, 200) & 0xFFFFFF);
    EXPECT_EQ(frame.At(button.x + button.w - 4, button.y + button.h / 2) & 0xFFFFFF, Rgb(212, 208, 200) & 0xFFFFFF);
    const Font* font = loop.Fonts().Get(FontStyle {});
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->Measure(card->exitButton.Caption()).width, button.w - 8) << "the caption fits its button";
}

TEST_F(ScoreCardWindowTest, BlocksClicksOnTheWindowBelowWhileItsTimersRun)
{
    HeadlessHost host;
    EventLoop loop(host, kAssets / "fonts");
    Window below(loop, "below");
    below.Move(0, 0, 800, 600);
    CommandButton button(&below, "Play");
    button.Move(10, 10, 100, 40);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    int ticks = 0;
    Timer timer(
        below, 50, [&] { ++ticks; }, true);
    below.Show();

    // A click on the button before the card opens, while it is open, and after it closed.
    host.Click(10 * kMs, 50, 30);
    // The condition is never true, so the loop runs until the host clock reaches 20 ms, past the
    // click at 10 ms.
    loop.RunUntil([] { return false; }, 20 * kMs);
    ASSERT_EQ(clicks, 1);

    auto card = Open(host, loop);
    ASSERT_TRUE(card);
    host.Click(300 * kMs, 50, 30);
    host.Click(1000 * kMs, 760, 560); // "Exit Scorecard"
    const int ticksBefore = ticks;
    card->ShowModal();
    EXPECT_EQ(clicks, 1) << "a click reached the window below the score card";
    // From about 20 ms to the exit click at 1000 ms, a 50 ms timer ticks some 19 times; 18 leaves
    // a little slack.
    EXPECT_GE(ticks - ticksBefore, 18) << "the timers of the window below stopped";
    EXPECT_FALSE(card->Loaded());

    host.Click(host.Now() + 10 * kMs, 50, 30);
    loop.RunUntil([&] { return clicks == 2; }, host.Now() + 100 * kMs);
    EXPECT_EQ(clicks, 2);
}

// Writes the card as the player sees it, for a look at the finished picture.
TEST(ScoreCardPicture, SavesTheFrame)
{
    HeadlessHost host;
    EventLoop loop(host, kAssets / "fonts");
    auto made = ScoreCardWindow::Create(loop, PaintedCard(loop));
    auto& card = *made;
    Timer close(
        card, 20, [&] { card.exitButton.PerformClick(); }, true);
    Surface frame;
    Timer grab(
        card, 10, [&] { frame = loop.ComposeFrame(); }, true);
    card.ShowModal();
    const auto path = std::filesystem::path(VELMORA_BINARY_DIR) / "scorecard.png";
    EXPECT_TRUE(SavePng(frame, path));
}

} // namespace
} // namespace velmora
