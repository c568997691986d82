// The main window after start-up: where everything is on the screens the platform may report,
// the state the load handler leaves, what a paint redraws and when, the pay-line markers and the
// game type display.

#include "app/GameWindowRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace velmora {
namespace {

using test::GameWindowRig;

Rect ScreenRectOf(const Control& control) { return control.ScreenRect(); }

struct ScreenCase {
    int width;
    int height;
    // The game area is 800 by 600 and centred, with half pixels rounded down: a screen 1025 wide
    // leaves 225 spare, so the left edge is 112, and one 769 high leaves 169, so the top is 84.
    int containerLeft;
    int containerTop;
    // The left edge of the side buttons lies 82 pixels in from the right of the screen, for
    // example 1024 - 82 = 942. An 80 pixel button then ends 2 pixels short of the edge, and the 81
    // pixel play button 1 pixel short.
    int sideLeft;

    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }
};

class GameWindowScreenLayout : public ::testing::TestWithParam<ScreenCase> { };

TEST_P(GameWindowScreenLayout, GameAreaCentredAndSideButtonsAtTheScreenEdge)
{
    const ScreenCase c = GetParam();
    GameWindowRig rig(1, c.width, c.height);
    GameWindow& f = *rig.window;

    EXPECT_EQ(f.Bounds(), (Rect { 0, 0, c.width, c.height }));
    EXPECT_EQ(f.gameArea.Bounds(), (Rect { c.containerLeft, c.containerTop, 800, 600 }));
    // Bounds are relative to the parent, so these numbers do not change with the screen: 36 + 728
    // leaves 36 on the right of the 800 wide area, and 108 + 384 leaves 108 below. The screen
    // position checked next adds the offset of the game area.
    EXPECT_EQ(f.reelBox.Bounds(), (Rect { 36, 108, 728, 384 }));
    EXPECT_EQ(f.reelBox.Parent(), &f.gameArea);
    EXPECT_EQ(ScreenRectOf(f.reelBox).x, c.containerLeft + 36);
    EXPECT_EQ(ScreenRectOf(f.reelBox).y, c.containerTop + 108);
    EXPECT_EQ(f.titlePicture.Bounds(), (Rect { 0, 0, 150, 50 }));

    EXPECT_EQ(f.autoplayButton.Bounds(), (Rect { c.sideLeft, 0, 80, 28 })) << "the picture fills its button";
    EXPECT_EQ(f.playButton.Bounds(), (Rect { c.sideLeft, 150, 81, 33 }));
    // The lower two are placed from the bottom up: Quit starts 30 above the bottom edge, is 28
    // high and leaves 2 pixels free, and the score card button sits directly on top of it, 28
    // higher.
    EXPECT_EQ(f.scoreCardButton.Bounds(), (Rect { c.sideLeft, c.height - 58, 80, 28 }));
    EXPECT_EQ(f.quitButton.Bounds(), (Rect { c.sideLeft, c.height - 30, 80, 28 }));
    EXPECT_EQ(f.quitButton.Caption(), "Quit");

    for (int i = 1; i <= 5; ++i) {
        // Buttons are 80 wide at a step of 100, so number 1 starts at 160 and number 5 at 560,
        // ending at 640. The lines row ends at 545 and the bet row starts at 547, a gap of 2
        // pixels.
        EXPECT_EQ(f.BetButton(i).Bounds(), (Rect { 160 + 100 * (i - 1), 547, 80, 50 })) << "bet " << i;
        EXPECT_EQ(f.LinesButton(i).Bounds(), (Rect { 160 + 100 * (i - 1), 495, 80, 50 })) << "lines " << i;
        EXPECT_EQ(f.BetButton(i).Parent(), &f.gameArea);
    }
    // Covers exactly the block of both button rows: 480 is the span from 160 to 640, and 102 is
    // two rows of 50 with the gap of 2 between them. Moving a row means resizing this button too.
    EXPECT_EQ(f.playFreeGamesButton.Bounds(), (Rect { 160, 495, 480, 102 }));
    EXPECT_EQ(f.doubleUpButton.Bounds(), (Rect { 35, 510, 100, 72 }));
    // The Menu button a little below where the design has it (632, 47 in the game area), clear of
    // the figures above it; its box holds only it.
    EXPECT_EQ(f.menuButtonBox.Bounds(), (Rect { 632, 52, 73, 19 }));
    EXPECT_EQ(f.menuButton.Bounds(), (Rect { 0, 0, 73, 19 }));
}

// The odd size in the last case pins the rounding of the centring; the two even sizes leave no
// half pixel and would pass with either direction.
INSTANTIATE_TEST_SUITE_P(Screens, GameWindowScreenLayout,
    ::testing::Values(ScreenCase { 800, 600, 0, 0, 718 }, ScreenCase { 1024, 768, 112, 84, 942 },
        ScreenCase { 1025, 769, 112, 84, 943 }),
    [](const auto& testCase) {
        return "Screen" + std::to_string(testCase.param.width) + "x" + std::to_string(testCase.param.height);
    });

TEST(GameWindowStartUp, LeavesTheGameReadyInTheCreditsType)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    const GameState& s = rig.S();

    EXPECT_EQ(s.freeGamesToGo, kNoFreeGamesSeries);
    EXPECT_FALSE(s.autoplayOn);
    EXPECT_EQ(s.linesPlayed, 1);
    EXPECT_EQ(s.betPerLine, 1);
    EXPECT_EQ(s.gameType, GameType::Credits);
    EXPECT_TRUE(s.GameIdle());
    EXPECT_EQ(s.rowOrder, 0);
    EXPECT_TRUE(f.Visible());

    EXPECT_TRUE(f.pollTimer.Enabled());
    EXPECT_EQ(f.pollTimer.Interval(), 50);
    EXPECT_EQ(f.repaintTimer.Interval(), 20);
    EXPECT_EQ(f.endOfGameTimer.Interval(), 500);
    EXPECT_EQ(f.countUpTimer.Interval(), 100);
    EXPECT_EQ(f.freeGamesTimer.Interval(), 800);
    EXPECT_FALSE(f.endOfGameTimer.Enabled());
    EXPECT_FALSE(f.countUpTimer.Enabled());
    EXPECT_FALSE(f.freeGamesTimer.Enabled());

    EXPECT_EQ(f.creditsCaption.Caption(), "Credits");
    EXPECT_EQ(f.creditsFigure.Caption(), "0");
    for (const Label* percentOnly :
        { &f.returnCaption, &f.returnFigure, &f.percentCaption, &f.percentFigure, &f.percentSign })
        EXPECT_FALSE(percentOnly->Visible()) << percentOnly->Caption();
    EXPECT_FALSE(f.doubleUpButton.Visible());
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    EXPECT_FALSE(f.freeGamesInfo.Visible());
    EXPECT_FALSE(f.playButton.Visible());
    EXPECT_FALSE(f.playButton.Enabled());
    EXPECT_FALSE(f.LinesButton(1).Enabled());
    for (int i = 2; i <= 5; ++i)
        EXPECT_TRUE(f.LinesButton(i).Enabled());
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
    EXPECT_EQ(f.ForeColor(), Rgb(0xC0, 0xC0, 0xFF));
}

TEST(GameWindowStartUp, APaintWhileTheReelsAreBuiltWaitsForTheReels)
{
    // Building the reels yields to the window system; the host may ask for a paint meanwhile.
    GameWindowRig rig(1, 800, 600, [](HeadlessHost& host) {
        // Twenty exposures, due at 0, 2 and so on up to 38 ms, are queued through the rig's
        // constructor, so that they can fall due while the building yields.
        for (int ms = 0; ms < 40; ms += 2)
            host.PostEvent(ms * kMillisecond, InputEvent { InputKind::Expose, 0, 0 });
    });
    rig.RunFor(100);
    const Surface& frame = rig.host.LastFrame();
    const Rect reels = rig.window->reelBox.ScreenRect();
    int differing = 0;
    // Samples one row of pixels across the first reel, 64 down, which is the middle of a 128 pixel
    // symbol. More than half of the row must differ from the background, so a few stray pixels do
    // not pass for a drawn reel.
    for (int x = reels.x; x < reels.x + 128; ++x)
        differing += frame.At(x, reels.y + 64) != GameWindow::kBackColor;
    EXPECT_GT(differing, 64) << "reel 1 is drawn";
}

// The reel box keeps no image: an exposure clears it, and the paint that follows has the reels
// drawn again once, 20 ms later. A second redraw would paint the last stopped reels over
// spinning ones.
TEST(GameWindowPaint, RedrawsTheReelsOnceTwentyMillisecondsLater)
{
    GameWindowRig rig;
    PictureBox& reels = rig.window->reelBox;
    const auto drawnPixels = [&] {
        const auto& pixels = reels.Canvas().Pixels();
        return std::count_if(pixels.begin(), pixels.end(), [&](Pixel p) { return p != reels.BackColor(); });
    };
    ASSERT_GT(drawnPixels(), 0) << "start-up drew the reels";

    rig.loop.Dispatch({ InputKind::Expose });
    ASSERT_EQ(drawnPixels(), 0) << "the exposure cleared the reel box";
    // 19 ms and then 2 more put the checks at 19 and 21, one on each side of the 20 ms delay.
    // Virtual time makes so narrow a bracket repeatable.
    rig.RunFor(19);
    EXPECT_EQ(drawnPixels(), 0) << "redrawn before 20 ms";
    rig.RunFor(2);
    EXPECT_GT(drawnPixels(), 0) << "not redrawn 20 ms after the paint";

    // Wiped again without a paint: nothing draws the reels until the next one.
    reels.Canvas().Fill(reels.BackColor());
    // 500 ms is 25 times the 20 ms delay, so a repaint timer that kept running after its first
    // tick would have filled the box again by now.
    rig.RunFor(500);
    EXPECT_EQ(drawnPixels(), 0) << "redrawn again without a paint";

    rig.loop.Dispatch({ InputKind::Expose });
    rig.RunFor(21);
    EXPECT_GT(drawnPixels(), 0) << "the next paint is answered as well";
}

TEST(GameWindowStartUp, FiguresAreYellowBoldAndTheWagerFiguresKeepTheirRightEdge)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    for (const Label* label : { &f.creditsCaption, &f.creditsFigure, &f.returnCaption, &f.returnFigure,
             &f.percentCaption, &f.percentFigure, &f.percentSign }) {
        EXPECT_EQ(label->ForeColor(), Rgb(255, 255, 0));
        EXPECT_EQ(label->GetFont(), (FontStyle { FontFamily::Sans, 13.5, FontWeight::Bold }));
        EXPECT_TRUE(label->Transparent());
    }
    EXPECT_EQ(f.creditsCaption.Left(), 449);
    EXPECT_EQ(f.creditsFigure.Left(), 536);
    EXPECT_EQ(f.returnFigure.Top(), 35);
    EXPECT_EQ(f.percentSign.Left(), 600);
    EXPECT_EQ(f.percentSign.Top(), 59);

    EXPECT_EQ(f.stakeFigure.GetFont(), (FontStyle { FontFamily::Sans, 18, FontWeight::Bold }));
    EXPECT_EQ(f.stakeFigure.Top(), 16);
    EXPECT_EQ(f.winFigure.Top(), 48);
    EXPECT_EQ(f.stakeCaption.Left(), 278);
    EXPECT_EQ(f.winCaption.Left(), 278);

    // The wager figures are right-aligned in boxes that end where "0" starting at 256 ends.
    const Font* wagerFont = rig.loop.Fonts().Get(f.winFigure.GetFont());
    ASSERT_NE(wagerFont, nullptr);
    const int rightEdge = f.winFigure.Left() + f.winFigure.Width();
    EXPECT_EQ(rightEdge, 256 + wagerFont->Measure("0").width);
    EXPECT_EQ(f.stakeFigure.Left() + f.stakeFigure.Width(), rightEdge);
    EXPECT_EQ(f.winFigure.GetAlignment(), Alignment::Right);
    EXPECT_LT(rightEdge, f.winCaption.Left()) << "the figure ends before its caption";
    rig.S().pendingWin = 12345;
    f.FiguresChanged();
    EXPECT_EQ(f.winFigure.Caption(), "12345");
    EXPECT_EQ(f.winFigure.Left() + f.winFigure.Width(), rightEdge);
    const std::vector<PlacedText> drawn = f.winFigure.PlacedTexts();
    ASSERT_EQ(drawn.size(), 1u);
    // Ink is compared in screen coordinates, hence ScreenRect and not Left alone. It may not pass
    // the right edge and may stop at most 2 pixels short of it, which leaves room for the blank
    // space at the side of a glyph.
    EXPECT_LE(drawn[0].ink.x + drawn[0].ink.w, f.winFigure.ScreenRect().x + f.winFigure.Width());
    EXPECT_GE(drawn[0].ink.x + drawn[0].ink.w, f.winFigure.ScreenRect().x + f.winFigure.Width() - 2)
        << "against the box's right edge";
    EXPECT_LT(drawn[0].ink.x, f.winFigure.ScreenRect().x + f.winFigure.Width() - wagerFont->Measure("0").width);

    // A long percentage is shown rounded to two decimals, right-aligned against its "%" sign;
    // the machine keeps the exact value.
    f.GetMachine().SetGameType(GameType::Percent);
    // Set after the switch to Percent, because switching the type puts the totals back to 0.
    rig.S().playedTotal = 3;
    rig.S().returnedTotal = 1;
    rig.S().percent = 1.0 / 3.0 * 100;
    f.FiguresChanged();
    EXPECT_EQ(f.percentFigure.Caption(), "33.33");
    // The same expression as above gives the same double, so the comparison needs no tolerance;
    // rounding the stored value to 33.33 would fail it.
    EXPECT_EQ(rig.S().percent, 1.0 / 3.0 * 100);
    EXPECT_EQ(f.percentFigure.GetAlignment(), Alignment::Right);
    EXPECT_EQ(f.percentFigure.Left() + f.percentFigure.Width(), f.percentSign.Left());

    EXPECT_EQ(f.freeGamesInfo.Bounds(), (Rect { 13, 58, 553, 27 }));
    EXPECT_EQ(f.freeGamesInfo.ForeColor(), Rgb(255, 128, 255));
    EXPECT_EQ(f.playFreeGamesButton.BackColor(), Rgb(255, 128, 128));
    EXPECT_EQ(f.playFreeGamesButton.Caption(), "Click Here To Play Free Games");
}

// The markers of the played lines show their enabled picture, the others the disabled one.
void ExpectMarkers(GameWindow& f, int linesPlayed)
{
    for (int line = 1; line <= 9; ++line) {
        const ImageControl& marker = f.MarkerImage(line);
        const Picture& expected = line <= linesPlayed ? f.Pictures().markerOn[std::size_t(line - 1)]
                                                      : f.Pictures().markerOff[std::size_t(line - 1)];
        EXPECT_TRUE(marker.GetPicture().SameAs(expected)) << "line " << line << " with " << linesPlayed << " played";
        EXPECT_EQ(f.PayLines().Marker(line).Enabled(), line <= linesPlayed);
    }
}

TEST(GameWindowMarkers, NineMarkersInTheirSlotsBesideTheReels)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    const std::array<int, 9> tops { 280, 108, 452, 151, 409, 194, 366, 323, 237 };
    for (int line = 1; line <= 9; ++line) {
        const ImageControl& marker = f.MarkerImage(line);
        EXPECT_TRUE(marker.Visible()) << line;
        EXPECT_EQ(marker.Bounds(), (Rect { 0, tops[std::size_t(line - 1)], 35, 42 })) << line;
        EXPECT_EQ(marker.Parent(), &f.gameArea);
        EXPECT_LE(marker.Left() + marker.Width(), f.reelBox.Left()) << "beside the reels, not over them";
        EXPECT_EQ(f.PayLines().Marker(line).Image(), &marker);
    }
    ExpectMarkers(f, 1);
}

TEST(GameWindowMarkers, ShowSwitchesThePlayedLines)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.PayLines().Show(9);
    ExpectMarkers(f, 9);
    f.PayLines().Show(3);
    ExpectMarkers(f, 3);
    f.PayLines().Show(0);
    ExpectMarkers(f, 0);
    f.PayLines().Show(3);
    f.PayLines().Show(3);
    ExpectMarkers(f, 3);
}

TEST(GameWindowMarkers, LinesButtonsSwitchMarkersAndTheChosenButton)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.LinesButton(5).PerformClick();
    // The button number is not the line count: button 5 stands for 9 lines and button 2 for 3.
    EXPECT_EQ(rig.S().linesPlayed, 9);
    ExpectMarkers(f, 9);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f.LinesButton(i).Enabled(), i != 5);
    f.LinesButton(2).PerformClick();
    EXPECT_EQ(rig.S().linesPlayed, 3);
    ExpectMarkers(f, 3);
}

TEST(GameWindowGameType, SwitchesTheDisplayAndResetsTheFigures)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    GameState& s = rig.S();
    for (bool again : { false, true }) {
        // The first round switches from the Credits type, the second selects Percent again.
        s.credits = again ? 0 : 120;
        s.playedTotal = again ? 120 : 0;
        s.returnedTotal = 30;
        s.percent = 25;
        s.pendingWin = 40;
        s.currentStake = 9;
        s.machineCredit = 5010;
        // Puts the non-zero values on the labels first, so that the "0" captions checked below can
        // come from the reset alone.
        f.FiguresChanged();
        // In the second round the type is already Percent. The reset must happen all the same, so
        // SetGameType cannot return early when the type is unchanged.
        f.GetMachine().SetGameType(GameType::Percent);
        EXPECT_EQ(s.gameType, GameType::Percent) << again;
        EXPECT_EQ(f.creditsCaption.Caption(), "Played");
        for (const Label* shown :
            { &f.returnCaption, &f.returnFigure, &f.percentCaption, &f.percentFigure, &f.percentSign })
            EXPECT_TRUE(shown->Visible());
        for (const Label* figure :
            { &f.creditsFigure, &f.returnFigure, &f.percentFigure, &f.winFigure, &f.stakeFigure })
            EXPECT_EQ(figure->Caption(), "0");
        EXPECT_EQ(s.machineCredit, 5010) << "the machine credit is not one of the figures reset";
        EXPECT_EQ(s.credits, 0);
        EXPECT_EQ(s.playedTotal, 0);
        EXPECT_EQ(s.returnedTotal, 0);
        EXPECT_EQ(s.pendingWin, 0);
        EXPECT_EQ(s.currentStake, 0);
    }
    // The figure reads 7 before the switch back, so the "0" below shows that the caption was
    // refreshed and not merely left as it was.
    s.playedTotal = 7;
    f.FiguresChanged();
    f.GetMachine().SetGameType(GameType::Credits);
    EXPECT_EQ(s.gameType, GameType::Credits);
    EXPECT_EQ(f.creditsCaption.Caption(), "Credits");
    EXPECT_EQ(f.creditsFigure.Caption(), "0");
    for (const Label* hidden :
        { &f.returnCaption, &f.returnFigure, &f.percentCaption, &f.percentFigure, &f.percentSign })
        EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(s.playedTotal, 0);
}

TEST(GameWindowGameType, ThePlayedFigureShowsTheCreditsOrTheCreditsStakedByType)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    GameState& s = rig.S();
    s.credits = 250;
    s.playedTotal = 90;
    f.FiguresChanged();
    EXPECT_EQ(f.creditsFigure.Caption(), "250");

    f.GetMachine().SetGameType(GameType::Percent);
    s.credits = 250; // never the case in play, set here only to tell the two figures apart
    s.playedTotal = 90;
    f.FiguresChanged();
    EXPECT_EQ(f.creditsFigure.Caption(), "90");

    f.GetMachine().SetGameType(GameType::Credits);
    // Too large for 32 bits, so a narrowing on the way to the caption would show; the digits
    // appear without separators or an exponent.
    s.credits = 1234567890123;
    s.playedTotal = 90;
    f.FiguresChanged();
    EXPECT_EQ(f.creditsFigure.Caption(), "1234567890123");
}

} // namespace
} // namespace velmora
