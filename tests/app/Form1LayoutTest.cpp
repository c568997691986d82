// The main window after start-up: where everything is on the screens the platform may report,
// the state the load handler leaves, what a paint redraws and when, the pay-line markers and the
// game type display.

#include "app/Form1Rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using testing::Form1Rig;

Rect ScreenRectOf(const Control& control) { return control.ScreenRect(); }

// One screen size and the offsets expected from it. The 800x600 container is centred, so
// containerLeft is (width - 800) / 2 and containerTop is (height - 600) / 2, while sideLeft is
// width - 82. A screen of 1024x768 gives 112, 84 and 942.
struct ScreenCase {
    int width;
    int height;
    int containerLeft;
    int containerTop;
    int sideLeft;
};

// Holds no state: each case builds its own rig at the screen size it is given.
class Form1ScreenLayout : public ::testing::TestWithParam<ScreenCase> { };

TEST_P(Form1ScreenLayout, GameAreaCentredAndSideButtonsAtTheScreenEdge)
{
    const ScreenCase c = GetParam();
    Form1Rig rig(1, c.width, c.height);
    Form1& f = *rig.form;

    EXPECT_EQ(f.Bounds(), (Rect { 0, 0, c.width, c.height }));
    // The container keeps its 800x600 size on a larger screen and only its position changes, so
    // the bounds of its children below are the same numbers in each case.
    EXPECT_EQ(f.GameContainer.Bounds(), (Rect { c.containerLeft, c.containerTop, 800, 600 }));
    EXPECT_EQ(f.Target.Bounds(), (Rect { 36, 108, 728, 384 }));
    EXPECT_EQ(f.Target.Parent(), &f.GameContainer);
    // Bounds are relative to the parent, so the screen position must add the container's offset:
    // at 1024x768 the reels start at 112 + 36 = 148 and 84 + 108 = 192.
    EXPECT_EQ(ScreenRectOf(f.Target).x, c.containerLeft + 36);
    EXPECT_EQ(ScreenRectOf(f.Target).y, c.containerTop + 108);
    EXPECT_EQ(f.Picture1.Bounds(), (Rect { 0, 0, 150, 50 }));

    // The side buttons follow the screen's right edge, not the container. At width 800 they start
    // at 718, so the widest, at 81 pixels, ends at 799 and still fits.
    EXPECT_EQ(f.AutoPlay.Bounds(), (Rect { c.sideLeft, 0, 80, 33 }));
    EXPECT_EQ(f.Command1.Bounds(), (Rect { c.sideLeft, 150, 81, 33 }));
    // These two are placed from the bottom edge: the score card button ends at height - 30,
    // exactly where Quit begins, and Quit ends two pixels above the bottom.
    EXPECT_EQ(f.cmdScoreCard.Bounds(), (Rect { c.sideLeft, c.height - 58, 80, 28 }));
    EXPECT_EQ(f.QuitCommand.Bounds(), (Rect { c.sideLeft, c.height - 30, 80, 28 }));
    EXPECT_EQ(f.QuitCommand.Caption(), "Quit");

    // Both rows share their columns at 160, 260, 360, 460 and 560. The lines row ends at 545 and
    // the bet row starts at 547, which leaves a gap of two pixels.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(f.cmdBet(i).Bounds(), (Rect { 160 + 100 * (i - 1), 547, 80, 50 })) << "bet " << i;
        EXPECT_EQ(f.cmdPlayLines(i).Bounds(), (Rect { 160 + 100 * (i - 1), 495, 80, 50 })) << "lines " << i;
        EXPECT_EQ(f.cmdBet(i).Parent(), &f.GameContainer);
    }
    // Covers both button rows exactly: 160 to 640 across, as far as the fifth column reaches, and
    // 495 to 597 down. Moving or resizing a row means changing this rectangle too.
    EXPECT_EQ(f.cmdGoPlayFree.Bounds(), (Rect { 160, 495, 480, 102 }));
    EXPECT_EQ(f.cmdDoubleUp.Bounds(), (Rect { 35, 510, 100, 72 }));
    EXPECT_EQ(f.picContainer.Bounds().x, 632);
    EXPECT_EQ(f.picContainer.Bounds().y, 7);
    EXPECT_EQ(f.Command2.Bounds(), (Rect { 0, 40, 73, 19 }));

    EXPECT_EQ(f.SavedDesktopWidth(), c.width);
    EXPECT_EQ(f.SavedDesktopHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, Form1ScreenLayout,
    ::testing::Values(ScreenCase { 800, 600, 0, 0, 718 }, ScreenCase { 1024, 768, 112, 84, 942 },
        ScreenCase { 1025, 769, 112, 84, 943 }),
    [](const auto& testCase) { return "Screen" + std::to_string(testCase.param.width) + "x" + std::to_string(testCase.param.height); });

TEST(Form1StartUp, LeavesTheGameReadyInTheCreditsType)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    const GameState& s = f.State();

    // Minus one, not zero, is the value at rest, so code that tests this counter has to tell the
    // two apart.
    EXPECT_EQ(s.FreeGamesToGo, -1);
    EXPECT_FALSE(s.AutoPlayOn);
    EXPECT_EQ(s.LinesPlayed, 1);
    EXPECT_EQ(s.BetPerLine, 1);
    EXPECT_FALSE(s.PercentMode);
    EXPECT_TRUE(s.Running);
    EXPECT_TRUE(s.GameIdle);
    EXPECT_EQ(s.RowOrder, 0);
    EXPECT_TRUE(f.Visible());

    EXPECT_TRUE(f.LowStressPoll.Enabled());
    EXPECT_EQ(f.LowStressPoll.Interval(), 50);
    EXPECT_EQ(f.RepaintTimer.Interval(), 20);
    EXPECT_EQ(f.tmrEndOfGame.Interval(), 500);
    EXPECT_EQ(f.tmrCountUpWins.Interval(), 100);
    EXPECT_EQ(f.tmrFreeGames.Interval(), 800);
    // These three have their intervals set but must not run yet; only the poll is expected to be
    // ticking in an idle game.
    EXPECT_FALSE(f.tmrEndOfGame.Enabled());
    EXPECT_FALSE(f.tmrCountUpWins.Enabled());
    EXPECT_FALSE(f.tmrFreeGames.Enabled());

    EXPECT_EQ(f.Label5.Caption(), "Credits");
    EXPECT_EQ(f.played.Caption(), "0");
    // The same five labels that SetGameType shows for the percent type and hides for the credits
    // type.
    for (const Label* percentOnly : { &f.label8, &f.scored, &f.Label9, &f.percent, &f.Label1 })
        EXPECT_FALSE(percentOnly->Visible()) << percentOnly->Caption();
    EXPECT_FALSE(f.cmdDoubleUp.Visible());
    EXPECT_FALSE(f.cmdGoPlayFree.Visible());
    EXPECT_FALSE(f.lblFreeInfo.Visible());
    EXPECT_FALSE(f.Command1.Visible());
    EXPECT_FALSE(f.Command1.Enabled());
    EXPECT_FALSE(f.lblCreditValue.Visible());
    // A disabled lines button marks the current choice, here the first one, which matches
    // LinesPlayed being 1.
    EXPECT_FALSE(f.cmdPlayLines(1).Enabled());
    for (int i = 2; i <= 5; ++i)
        EXPECT_TRUE(f.cmdPlayLines(i).Enabled());
    EXPECT_TRUE(f.AutoPlay.GetPicture().SameAs(f.Pictures().autoPlay));
    EXPECT_EQ(f.ForeColor(), Rgb(0xC0, 0xC0, 0xFF));
}

TEST(Form1StartUp, APaintWhileTheReelsAreBuiltWaitsForTheReels)
{
    // Building the reels yields to the window system; the host may ask for a paint meanwhile.
    Form1Rig rig(1, 800, 600, [](HeadlessHost& host) {
        // Twenty exposures, at 0, 2 and so on up to 38 ms, are queued before the form exists, so
        // that paints are already waiting whenever the building yields.
        for (int ms = 0; ms < 40; ms += 2)
            host.PostEvent(ms * kMillisecond, InputEvent { InputKind::Expose, 0, 0 });
    });
    rig.RunFor(100);
    // Looks at the frame the host received, not at the reel box's canvas, so the reels must have
    // reached the screen. One row of 128 pixels is sampled, 64 below the top, and more than half
    // must differ from the form's background.
    const Surface& frame = rig.host.LastFrame();
    const Rect reels = rig.form->Target.ScreenRect();
    int differing = 0;
    for (int x = reels.x; x < reels.x + 128; ++x)
        differing += frame.At(x, reels.y + 64) != Form1::kBackColor;
    EXPECT_GT(differing, 64) << "reel 1 is drawn";
}

// The reel box keeps no image: an exposure clears it, and the paint that follows has the reels
// drawn again once, 20 ms later. A second redraw would paint the last stopped reels over
// spinning ones.
TEST(Form1Paint, RedrawsTheReelsOnceTwentyMillisecondsLater)
{
    Form1Rig rig;
    PictureBox& reels = rig.form->Target;
    // Counts pixels that differ from the box's background, so zero means wiped. The asserts before
    // and after the exposure keep the later zero checks from passing on a box that was never
    // drawn.
    const auto drawnPixels = [&] {
        const auto& pixels = reels.Canvas().Pixels();
        return std::count_if(pixels.begin(), pixels.end(), [&](Pixel p) { return p != reels.BackColor(); });
    };
    ASSERT_GT(drawnPixels(), 0) << "start-up drew the reels";

    // Dispatched directly instead of posted, so the wiped box can be seen before any time passes.
    rig.loop.Dispatch({ InputKind::Expose });
    ASSERT_EQ(drawnPixels(), 0) << "the exposure cleared the reel box";
    // Stops one millisecond short of the 20 ms delay; the two that follow carry the clock to 21,
    // just past it.
    rig.RunFor(19);
    EXPECT_EQ(drawnPixels(), 0) << "redrawn before 20 ms";
    rig.RunFor(2);
    EXPECT_GT(drawnPixels(), 0) << "not redrawn 20 ms after the paint";

    // Wiped again without a paint: nothing draws the reels until the next one.
    reels.Canvas().Fill(reels.BackColor());
    // Room for 25 more intervals of 20 ms, so a timer left running after its first tick would show
    // up here.
    rig.RunFor(500);
    EXPECT_EQ(drawnPixels(), 0) << "redrawn again without a paint";

    rig.loop.Dispatch({ InputKind::Expose });
    rig.RunFor(21);
    EXPECT_GT(drawnPixels(), 0) << "the next paint is answered as well";
}

TEST(Form1StartUp, FiguresAreYellowBoldAndTheWagerFiguresKeepTheirRightEdge)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    for (const Label* label : { &f.Label5, &f.played, &f.label8, &f.scored, &f.Label9, &f.percent, &f.Label1 }) {
        EXPECT_EQ(label->ForeColor(), Rgb(255, 255, 0));
        EXPECT_EQ(label->GetFont(), (FontStyle { FontFamily::Sans, 13.5, FontWeight::Bold }));
        EXPECT_TRUE(label->Transparent());
    }
    EXPECT_EQ(f.Label5.Left(), 449);
    EXPECT_EQ(f.played.Left(), 536);
    EXPECT_EQ(f.scored.Top(), 35);
    EXPECT_EQ(f.Label1.Left(), 600);
    EXPECT_EQ(f.Label1.Top(), 59);

    EXPECT_EQ(f.lblBetValue.GetFont(), (FontStyle { FontFamily::Sans, 18, FontWeight::Bold }));
    EXPECT_EQ(f.lblBetValue.Left(), 256);
    EXPECT_EQ(f.lblBetValue.Top(), 16);
    EXPECT_EQ(f.lblWonValue.Top(), 48);
    EXPECT_EQ(f.lblBet.Left(), 278);
    EXPECT_EQ(f.lblWon.Left(), 278);

    // Taken before the value changes, as the reference for the longer figure: the label must grow
    // to the left, because its caption begins just to the right.
    const int rightEdge = f.lblWonValue.Left() + f.lblWonValue.Width();
    EXPECT_LT(rightEdge, f.lblWon.Left()) << "the figure ends before its caption";
    f.SetWonValue(12345);
    EXPECT_EQ(f.lblWonValue.Caption(), "12345");
    EXPECT_EQ(f.lblWonValue.Left() + f.lblWonValue.Width(), rightEdge);
    EXPECT_LT(f.lblWonValue.Left(), 256);

    // A long percentage is cut before its "%" sign instead of running over it and the menu.
    f.SetGameType(true);
    // Set after the switch to the percent type, which clears both totals. One returned of three
    // played gives 33.33 percent with a long fraction.
    f.State().playedTotal = 3;
    f.State().returnedTotal = 1;
    f.ShowPercent();
    EXPECT_EQ(f.percent.Caption(), "33.3333333333333");
    // The caption keeps the whole number, so the cut comes from the label's width, which ends
    // where the "%" label starts.
    EXPECT_EQ(f.percent.Left() + f.percent.Width(), f.Label1.Left());

    EXPECT_EQ(f.lblFreeInfo.Bounds(), (Rect { 13, 58, 553, 27 }));
    EXPECT_EQ(f.lblFreeInfo.ForeColor(), Rgb(255, 128, 255));
    EXPECT_EQ(f.cmdGoPlayFree.BackColor(), Rgb(255, 128, 128));
    EXPECT_EQ(f.cmdGoPlayFree.Caption(), "Click Here To Play Free Games");
}

// The markers of the played lines show their enabled picture, the others the disabled one.
void ExpectMarkers(Form1& f, int linesPlayed)
{
    for (int line = 1; line <= 9; ++line) {
        // Lines count from 1 and the arrays from 0. MarkerOrder turns a line into the index of its
        // image, while the pictures are indexed by line directly.
        const ImageControl& marker = f.imgPay(Form1::MarkerOrder[std::size_t(line - 1)]);
        const Picture& expected = line <= linesPlayed ? f.Pictures().markerOn[std::size_t(line - 1)]
                                                      : f.Pictures().markerOff[std::size_t(line - 1)];
        EXPECT_TRUE(marker.GetPicture().SameAs(expected)) << "line " << line << " with " << linesPlayed << " played";
        // The pay-line object's own flag must agree with the picture, or the marker would show one
        // state and report another.
        EXPECT_EQ(f.PayLines().Marker(line).Enabled(), line <= linesPlayed);
    }
}

TEST(Form1Markers, NineMarkersInTheirSlotsBesideTheReels)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    const std::array<int, 9> tops { 280, 108, 452, 151, 409, 194, 366, 323, 237 };
    for (int line = 1; line <= 9; ++line) {
        const ImageControl& marker = f.imgPay(Form1::MarkerOrder[std::size_t(line - 1)]);
        EXPECT_TRUE(marker.Visible()) << line;
        EXPECT_EQ(marker.Bounds(), (Rect { 0, tops[std::size_t(line - 1)], 35, 42 })) << line;
        EXPECT_EQ(marker.Parent(), &f.GameContainer);
        EXPECT_LE(marker.Left() + marker.Width(), f.Target.Left()) << "beside the reels, not over them";
        // The pay-line object must work on this very control, since Show reaches the screen
        // through it.
        EXPECT_EQ(f.PayLines().Marker(line).Image(), &marker);
    }
    // Images that mark no line stay hidden.
    for (int index : { 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20 })
        EXPECT_FALSE(f.imgPay(index).Visible()) << index;
    ExpectMarkers(f, 1);
}

TEST(Form1Markers, ShowSwitchesThePlayedLines)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    // Going down from 9 to 3 and then to 0 proves that markers are switched off as well as on; the
    // repeated 3 proves that showing the same count twice changes nothing.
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

TEST(Form1Markers, LinesButtonsSwitchMarkersAndTheChosenButton)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    // A button's index is not its number of lines: the fifth plays 9 and the second plays 3.
    f.cmdPlayLines(5).PerformClick();
    EXPECT_EQ(f.State().LinesPlayed, 9);
    ExpectMarkers(f, 9);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f.cmdPlayLines(i).Enabled(), i != 5);
    f.cmdPlayLines(2).PerformClick();
    EXPECT_EQ(f.State().LinesPlayed, 3);
    ExpectMarkers(f, 3);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(f.picLineNumbers(i).Visible());
}

TEST(Form1GameType, SwitchesTheDisplayAndResetsTheFigures)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    GameState& s = f.State();
    // Each round puts 120 in the figure its starting type displays, credits first and the played
    // total second, so the reset is tried from both types.
    for (bool again : { false, true }) {
        // The first round switches from the Credits type, the second selects Percent again.
        s.credits = again ? 0 : 120;
        s.playedTotal = again ? 120 : 0;
        s.returnedTotal = 30;
        s.percent = 25;
        s.lastWin = 40;
        s.currentStake = 9;
        s.machineCredit = 5010;
        // Puts the non-zero values on the labels first; otherwise the captions could read "0"
        // without SetGameType having refreshed them.
        f.RefreshFigures();
        f.SetGameType(true);
        EXPECT_TRUE(s.PercentMode) << again;
        EXPECT_EQ(f.Label5.Caption(), "Played");
        for (const Label* shown : { &f.label8, &f.scored, &f.Label9, &f.percent, &f.Label1 })
            EXPECT_TRUE(shown->Visible());
        for (const Label* figure : { &f.played, &f.scored, &f.percent, &f.lblWonValue, &f.lblBetValue })
            EXPECT_EQ(figure->Caption(), "0");
        EXPECT_EQ(f.lblCreditValue.Caption(), "5010") << "the machine credit is not a shown figure";
        // The state is checked apart from the captions, because a cleared label over an uncleared
        // total would bring the old figure back at the next refresh.
        EXPECT_EQ(s.credits, 0);
        EXPECT_EQ(s.playedTotal, 0);
        EXPECT_EQ(s.returnedTotal, 0);
        EXPECT_EQ(s.lastWin, 0);
        EXPECT_EQ(s.currentStake, 0);
    }
    // A played total left over from the percent type must neither survive the switch nor appear
    // under the "Credits" caption.
    s.playedTotal = 7;
    f.RefreshFigures();
    f.SetGameType(false);
    EXPECT_FALSE(s.PercentMode);
    EXPECT_EQ(f.Label5.Caption(), "Credits");
    EXPECT_EQ(f.played.Caption(), "0");
    for (const Label* hidden : { &f.label8, &f.scored, &f.Label9, &f.percent, &f.Label1 })
        EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(s.playedTotal, 0);
}

TEST(Form1GameType, ThePlayedFigureShowsTheCreditsOrTheCreditsStakedByType)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    GameState& s = f.State();
    // The two values differ so that a caption taken from the wrong one is noticed. Each switch of
    // type clears them, hence they are set again after it.
    s.credits = 250;
    s.playedTotal = 90;
    f.RefreshFigures();
    EXPECT_EQ(f.played.Caption(), "250");

    f.SetGameType(true);
    s.credits = 250; // never the case in play, set here only to tell the two figures apart
    s.playedTotal = 90;
    f.RefreshFigures();
    EXPECT_EQ(f.played.Caption(), "90");

    f.SetGameType(false);
    // Far above 2147483647, the largest 32-bit signed value, so the credits must stay 64 bits wide
    // all the way to the caption.
    s.credits = 1234567890123;
    s.playedTotal = 90;
    f.RefreshFigures();
    EXPECT_EQ(f.played.Caption(), "1234567890123");
}

} // namespace
} // namespace velmora
