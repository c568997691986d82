// The toolkit's controls: which control a press and release reach, and what the composed frame shows.

#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Frame.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace velmora {
namespace {

std::filesystem::path FontDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

// Every test gets a fresh window filling 0..799 by 0..599. It has no title bar, so a control's
// position inside it is also its position on the screen. Controls declared in a test body are
// destroyed before the fixture's members, so their parent window outlives them.
class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest()
    {
        m_main.Move(0, 0, 800, 600);
        m_main.SetBackColor(Rgb(0, 128, 0));
        m_main.Show();
    }

    void ClickAt(int x, int y) { Press(x, y, x, y); }
    // Sends the two halves of a click separately, so a test can release somewhere other than where
    // it pressed. Both points are screen coordinates.
    void Press(int downX, int downY, int upX, int upY)
    {
        m_loop.Dispatch({ InputKind::MouseDown, downX, downY });
        m_loop.Dispatch({ InputKind::MouseUp, upX, upY });
    }
    // Counts the clicks each named control receives.
    void Count(Control& control, const std::string& name)
    {
        control.onClick = [this, name] { ++m_clicks[name]; };
    }
    // The checks that depend on drawn text ask this first, so the rest still runs on a machine
    // where the fonts cannot be loaded.
    bool HasFonts() { return m_loop.Fonts().Get({}) != nullptr; }
    // Runs the loop until a present is due again, so every change made so far is on the screen.
    const Surface& Shown()
    {
        // The condition never holds, so the loop runs until the deadline. A whole present interval
        // has then passed, and a change that had to wait for it is presented.
        m_loop.RunUntil([] { return false; }, m_host.Now() + EventLoop::kPresentInterval);
        return m_host.LastFrame();
    }

    // The order matters: the loop is built on the host and the window on the loop, and destruction
    // runs the other way round.
    HeadlessHost m_host;
    EventLoop m_loop { m_host, FontDir() };
    Window m_main { m_loop, "Velmora" };
    std::map<std::string, int> m_clicks;
};

// A click needs press and release on the same control, and that control must still be visible and
// enabled at the release. Hidden controls let the click through to what lies behind them, while
// disabled ones absorb it.
TEST_F(ToolkitTest, ClickRules)
{
    Frame frame(&m_main, "Bet");
    frame.Move(100, 100, 200, 100);
    CommandButton inFrame(&frame, "One");
    inFrame.Move(10, 20, 50, 25); // frame (110, 120)
    CommandButton left(&m_main, "Left");
    left.Move(400, 100, 50, 25);
    CommandButton right(&m_main, "Right");
    right.Move(460, 100, 50, 25);
    CommandButton under(&m_main, "Under");
    // Covers x 400..499 and y 200..249. The next button starts at (450, 220), so (470, 230) lies
    // in both and (420, 230) in this one alone.
    under.Move(400, 200, 100, 50);
    CommandButton over(&m_main, "Over");
    over.Move(450, 220, 100, 50); // added later: on top where the two overlap
    CommandButton hidden(&m_main, "Hidden");
    hidden.Move(600, 100, 50, 25);
    hidden.SetVisible(false);
    CommandButton disabled(&m_main, "Disabled");
    disabled.Move(600, 200, 50, 25);
    disabled.SetEnabled(false);
    // The pair type is spelled out because a nested brace list has no type the loop could deduce.
    // The main window is counted too, which shows when a click falls through to it.
    for (auto [control, name] : std::initializer_list<std::pair<Control*, const char*>> { { &m_main, "main" },
             { &frame, "frame" }, { &inFrame, "inFrame" }, { &left, "left" }, { &right, "right" }, { &under, "under" },
             { &over, "over" }, { &hidden, "hidden" }, { &disabled, "disabled" } })
        Count(*control, name);

    struct Case {
        const char* what;
        int downX, downY, upX, upY;
        std::map<std::string, int> expected;
    };
    // Points at the edges count as inside: the left button spans 400..449 by 100..124, so a
    // release at (449, 124) is on its last pixel.
    const Case cases[] = {
        { "a plain click", 420, 110, 420, 110, { { "left", 1 } } },
        { "press on one button, release on another", 420, 110, 480, 110, {} },
        { "release on the same button elsewhere", 401, 101, 449, 124, { { "left", 1 } } },
        { "the topmost of two overlapping buttons", 470, 230, 470, 230, { { "over", 1 } } },
        { "the lower one where it is not covered", 420, 230, 420, 230, { { "under", 1 } } },
        { "a hidden button is not there: its window gets the click", 610, 110, 610, 110, { { "main", 1 } } },
        { "a click on a disabled button is swallowed", 610, 210, 610, 210, {} },
        { "a button in an enabled frame", 120, 130, 120, 130, { { "inFrame", 1 } } },
        { "the frame itself", 250, 180, 250, 180, { { "frame", 1 } } },
        { "outside every window", 900, 700, 900, 700, {} },
    };
    for (const Case& c : cases) {
        m_clicks.clear();
        Press(c.downX, c.downY, c.upX, c.upY);
        EXPECT_EQ(m_clicks, c.expected) << c.what;
    }

    // The inner button's own enabled flag is untouched; EnabledOnScreen also takes its parent into
    // account. Neither click may reach the main window, so the disabled frame absorbs both.
    frame.SetEnabled(false);
    EXPECT_FALSE(inFrame.EnabledOnScreen());
    m_clicks.clear();
    ClickAt(120, 130);
    ClickAt(250, 180);
    EXPECT_TRUE(m_clicks.empty()) << "a disabled frame disables what it holds";

    frame.SetEnabled(true);
    // Unlike the disabled frame, the hidden one no longer takes the click at (120, 130), and the
    // window behind receives it.
    frame.SetVisible(false);
    m_clicks.clear();
    ClickAt(120, 130);
    EXPECT_EQ(m_clicks, (std::map<std::string, int> { { "main", 1 } })) << "a hidden frame hides what it holds";

    // Disabled or hidden between press and release: no click.
    m_clicks.clear();
    m_loop.Dispatch({ InputKind::MouseDown, 420, 110 });
    left.SetEnabled(false);
    m_loop.Dispatch({ InputKind::MouseUp, 420, 110 });
    left.SetEnabled(true);
    m_loop.Dispatch({ InputKind::MouseDown, 420, 110 });
    // At the release the main window lies under the pointer, but it gets no click either, because
    // the press was not on it.
    left.SetVisible(false);
    m_loop.Dispatch({ InputKind::MouseUp, 420, 110 });
    EXPECT_TRUE(m_clicks.empty());
}

// Clicks follow the stacking order of the windows before that of their controls. Option buttons
// with the same parent exclude one another, whether the choice comes from a click or from code.
TEST_F(ToolkitTest, FrontWindowWinsAndOptionButtonsFormAGroup)
{
    Window front(m_loop, "front");
    front.Move(100, 100, 200, 200);
    front.Show();
    // Covers 150..199 both ways, entirely behind the front window, so (160, 160) tells which
    // window is on top.
    CommandButton behind(&m_main, "behind");
    behind.Move(150, 150, 50, 50);
    Count(behind, "behind");
    Count(front, "front");
    ClickAt(160, 160);
    EXPECT_EQ(m_clicks, (std::map<std::string, int> { { "front", 1 } }));
    m_main.Show(); // back to the front
    ClickAt(160, 160);
    EXPECT_EQ(m_clicks["behind"], 1);

    OptionButton one(&m_main, "1 line");
    OptionButton three(&m_main, "3 lines");
    one.Move(10, 10, 80, 20);
    three.Move(10, 40, 80, 20);
    int threeClicks = 0;
    // The handler sees the new selection already in place, so it can read the value instead of
    // working out what the click changed.
    three.onClick = [&] {
        ++threeClicks;
        EXPECT_TRUE(three.Value()) << "selected before onClick runs";
    };
    one.SetValue(true);
    ClickAt(20, 50);
    EXPECT_TRUE(three.Value());
    EXPECT_FALSE(one.Value());
    EXPECT_EQ(threeClicks, 1);
    // Selecting one button clears the other without running any onClick, so code can restore a
    // choice without setting off its handlers.
    one.SetValue(true);
    EXPECT_FALSE(three.Value());
    EXPECT_EQ(threeClicks, 1) << "setting the value does not click";
}

// Reads single pixels of the composed frame, mostly the last one inside an edge and the first one
// beyond it, then counts presents to show when a new frame is made.
TEST_F(ToolkitTest, ComposedFrameShowsWindowsAndControls)
{
    PictureBox reels(&m_main, Rgb(64, 64, 64));
    reels.Move(100, 100, 50, 40);
    reels.Canvas().FillRect({ 10, 10, 5, 5 }, Rgb(255, 0, 0));
    Label credits(&m_main, "Credits 100");
    credits.Move(300, 300, 150, 20);
    credits.SetBackColor(Rgb(0, 0, 255));
    credits.SetForeColor(Rgb(255, 255, 255));
    // Its corner lands at 100 + 40, 100 + 30 = (140, 130) on the screen, and unclipped it would
    // reach (189, 179). The parent ends at (149, 139), so column 150 and row 140 show the main
    // window again.
    PictureBox inner(&reels, Rgb(255, 255, 0)); // hangs out of its parent: clipped to it
    inner.Move(40, 30, 50, 50);

    Window dialog(m_loop, "Operator", WindowFrame::Titled);
    dialog.Move(500, 50, 200, 120);
    dialog.SetBackColor(Rgb(212, 208, 200));
    dialog.Show();

    // The count is compared with this starting value, so presents made before this point do not
    // matter.
    const int before = m_host.FramesPresented();
    m_loop.DoEvents();
    ASSERT_EQ(m_host.FramesPresented(), before + 1);
    const Surface& frame = m_host.LastFrame();
    ASSERT_EQ(frame.Width(), 800);
    ASSERT_EQ(frame.Height(), 600);

    EXPECT_EQ(frame.At(5, 5), Rgb(0, 128, 0));
    EXPECT_EQ(frame.At(112, 112), Rgb(255, 0, 0));
    EXPECT_EQ(frame.At(101, 101), Rgb(64, 64, 64));
    EXPECT_EQ(frame.At(145, 135), Rgb(255, 255, 0));
    EXPECT_EQ(frame.At(150, 135), Rgb(0, 128, 0)) << "a child is clipped to its parent";
    EXPECT_EQ(frame.At(145, 140), Rgb(0, 128, 0));
    EXPECT_EQ(frame.At(449, 319), Rgb(0, 0, 255));
    // Counts the pixels in the label's box that differ from its back colour. The exact glyph
    // shapes are left open, so a different rendering of the font still passes.
    if (HasFonts()) {
        int textPixels = 0;
        for (int y = 300; y < 320; ++y) {
            for (int x = 300; x < 450; ++x)
                textPixels += frame.At(x, y) != Rgb(0, 0, 255);
        }
        EXPECT_GT(textPixels, 30) << "the caption is drawn";
    }

    // The titled window: raised frame, dark blue title bar, client area below it.
    const Pixel title = frame.At(504, 54);
    EXPECT_GT(BlueOf(title), RedOf(title) + 40);
    EXPECT_EQ(frame.At(500, 50), Rgb(212, 208, 200)); // outer light edge
    EXPECT_EQ(frame.At(699, 169), Rgb(64, 64, 64));   // outer dark edge
    // The frame takes 3 pixels at the left, right and bottom, and the border and title bar take 22
    // at the top: 200 - 6 = 194 wide, 120 - 22 - 3 = 95 high.
    EXPECT_EQ(dialog.ClientRect(), (Rect { 503, 72, 194, 95 }));

    // Nothing changed: nothing presented. A change right after a present waits for the present
    // interval, and is then presented by the next pass.
    m_loop.DoEvents();
    EXPECT_EQ(m_host.FramesPresented(), before + 1);
    credits.SetCaption("Credits 99");
    m_loop.DoEvents();
    EXPECT_EQ(m_host.FramesPresented(), before + 1);
    // The host's clock is virtual, so the interval passes only when the test moves it; the
    // DoEvents before this cannot present however long it really takes.
    m_host.AdvanceClock(EventLoop::kPresentInterval);
    m_loop.DoEvents();
    EXPECT_EQ(m_host.FramesPresented(), before + 2);
    dialog.Hide();
    EXPECT_EQ(Shown().At(504, 54), Rgb(0, 128, 0));
}

// An expose first resets picture boxes without AutoRedraw to their back colour and then calls
// onPaint, so what the handler draws survives. A box with AutoRedraw keeps its pixels.
TEST_F(ToolkitTest, ExposeClearsPictureBoxesWithoutAutoRedrawAndPaints)
{
    PictureBox onScreen(&m_main, Rgb(10, 10, 10));
    onScreen.Move(0, 0, 20, 20);
    PictureBox kept(&m_main, Rgb(20, 20, 20));
    kept.Move(50, 0, 20, 20);
    kept.SetAutoRedraw(true);
    onScreen.Canvas().Set(5, 5, Rgb(255, 0, 0));
    kept.Canvas().Set(5, 5, Rgb(255, 0, 0));
    // This window is never shown, yet its box is cleared as well.
    Window hiddenWindow(m_loop, "hidden");
    PictureBox hiddenBox(&hiddenWindow, Rgb(30, 30, 30));
    hiddenBox.Move(0, 0, 10, 10);
    hiddenBox.Canvas().Set(1, 1, Rgb(255, 0, 0));

    int paints = 0;
    Pixel seenByPaint = 0;
    // The handler records the pixel before drawing, which fixes the order of clearing and
    // painting.
    m_main.onPaint = [&] {
        ++paints;
        seenByPaint = onScreen.Canvas().At(5, 5);
        onScreen.Canvas().Set(6, 6, Rgb(0, 255, 0)); // the paint handler draws again
    };
    m_loop.Dispatch({ InputKind::Expose });
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(seenByPaint, Rgb(10, 10, 10)) << "cleared before the paint handler runs";
    EXPECT_EQ(kept.Canvas().At(5, 5), Rgb(255, 0, 0));
    EXPECT_EQ(hiddenBox.Canvas().At(1, 1), Rgb(30, 30, 30)) << "every loaded window is exposed";
    m_loop.DoEvents();
    EXPECT_EQ(m_host.LastFrame().At(6, 6), Rgb(0, 255, 0));
    EXPECT_EQ(m_host.LastFrame().At(5, 5), Rgb(10, 10, 10));
    EXPECT_EQ(m_host.LastFrame().At(55, 5), Rgb(255, 0, 0));
}

// With auto size the box shrinks to its text. The left edge, right edge or middle stays where it
// was, depending on the alignment, and the top stays put.
TEST_F(ToolkitTest, LabelAutoSizeKeepsTheEdgeOfItsAlignment)
{
    if (!HasFonts())
        GTEST_SKIP() << "no fonts in " << FontDir();
    // The font lookup gives null without fonts, so the skip above has to come before this use.
    const TextSize text = m_loop.Fonts().Get({})->Measure("Win 1000");
    struct Case {
        Alignment alignment;
        int expectedLeft;
    };
    // The box spans 100..299 before it shrinks. If the text were 60 wide, the left edge would be
    // 100, 240 or 170.
    const Case cases[] = {
        { Alignment::Left, 100 },
        { Alignment::Right, 100 + 200 - text.width },
        { Alignment::Center, 100 + (200 - text.width) / 2 },
    };
    for (const Case& c : cases) {
        Label label(&m_main, "Win 1000");
        // The position and alignment are set before auto size, since the edge to keep is taken
        // from them.
        label.Move(100, 50, 200, 40);
        label.SetAlignment(c.alignment);
        label.SetAutoSize(true);
        EXPECT_EQ(label.Left(), c.expectedLeft);
        EXPECT_EQ(label.Width(), text.width);
        EXPECT_EQ(label.Top(), 50);
        EXPECT_EQ(label.Height(), m_loop.Fonts().Get({})->LineHeight());
    }
}

// An image control takes the size of its picture unless stretching is on, in which case the
// picture is scaled to the control. Buttons change their look with their state.
TEST_F(ToolkitTest, PictureControlsAndButtonsPaint)
{
    Surface cardPixels(71, 96, Rgb(250, 250, 250));
    // The red band marks the top of the card, so the pixel checks can tell its first rows from its
    // last.
    cardPixels.FillRect({ 0, 0, 71, 10 }, Rgb(200, 0, 0));
    const Picture card(cardPixels);
    ImageControl natural(&m_main);
    // The 5 x 5 size is replaced by 71 x 96 once the picture is set, so the last column is 80 and
    // the last row 395.
    natural.Move(10, 300, 5, 5);
    natural.SetPicture(card);
    EXPECT_EQ(natural.Width(), 71);
    EXPECT_EQ(natural.Height(), 96);
    ImageControl stretched(&m_main);
    // Stretching is switched on before the picture is set; otherwise the picture's size would
    // replace the one given here.
    stretched.SetStretch(true);
    stretched.Move(100, 300, 141, 200);
    stretched.SetPicture(card);
    EXPECT_EQ(stretched.Width(), 141);

    Surface iconPixels(20, 20, Rgb(0, 0, 255));
    CommandButton pictureButton(&m_main, "", ButtonStyle::Graphical);
    // The 20 x 20 icon leaves 10 pixels on each side and covers 310..329 both ways, so (320, 320)
    // is icon and (301, 301) is back colour.
    pictureButton.Move(300, 300, 40, 40);
    pictureButton.SetBackColor(Rgb(0, 0, 0));
    pictureButton.SetBorder(false);
    pictureButton.SetPicture(Picture(iconPixels));
    CommandButton standard(&m_main, "Spin");
    standard.Move(400, 300, 80, 30);

    m_loop.DoEvents();
    const Surface& frame = m_host.LastFrame();
    EXPECT_EQ(frame.At(10, 300), Rgb(200, 0, 0));
    EXPECT_EQ(frame.At(80, 395), Rgb(250, 250, 250));
    EXPECT_EQ(frame.At(81, 395), Rgb(0, 128, 0));
    EXPECT_EQ(frame.At(100, 300), Rgb(200, 0, 0));
    EXPECT_EQ(frame.At(240, 499), Rgb(250, 250, 250));
    EXPECT_EQ(frame.At(241, 499), Rgb(0, 128, 0));
    EXPECT_EQ(frame.At(320, 320), Rgb(0, 0, 255)); // the picture, centred
    EXPECT_EQ(frame.At(301, 301), Rgb(0, 0, 0));
    EXPECT_EQ(frame.At(400, 300), Rgb(255, 255, 255)); // raised edge of the standard button
    EXPECT_EQ(frame.At(479, 329), Rgb(64, 64, 64));

    // Disabled without a disabled picture: the picture is greyed.
    pictureButton.SetEnabled(false);
    // The icon is pure blue, so equal red, green and blue values can come only from greying it.
    const Pixel greyed = Shown().At(320, 320);
    EXPECT_EQ(RedOf(greyed), BlueOf(greyed));
    EXPECT_EQ(RedOf(greyed), GreenOf(greyed));
    // With one: it is shown instead.
    pictureButton.SetDisabledPicture(Picture(Surface(20, 20, Rgb(0, 255, 0))));
    EXPECT_EQ(Shown().At(320, 320), Rgb(0, 255, 0));

    // Held down: the standard button looks pressed.
    m_loop.Dispatch({ InputKind::MouseDown, 440, 315 });
    // Pressing turns the top left edge from light to dark. Shown() has to run after each event, or
    // the frame read would still be the one before it.
    EXPECT_EQ(Shown().At(400, 300), Rgb(64, 64, 64));
    m_loop.Dispatch({ InputKind::MouseUp, 440, 315 });
    EXPECT_EQ(Shown().At(400, 300), Rgb(255, 255, 255));
}

// The host's activate and deactivate events go to whichever visible window is in front at that
// moment.
TEST_F(ToolkitTest, ActivationGoesToTheFrontWindow)
{
    Window card(m_loop, "card");
    std::vector<std::string> seen;
    m_main.onActivate = [&] { seen.push_back("main activate"); };
    m_main.onDeactivate = [&] { seen.push_back("main deactivate"); };
    card.onActivate = [&] { seen.push_back("card activate"); };
    card.onDeactivate = [&] { seen.push_back("card deactivate"); };
    m_loop.Dispatch({ InputKind::Deactivate });
    // Showing or hiding the card adds nothing to the list by itself. The card is in front for the
    // activate, and the main window is again for the last deactivate.
    card.Show();
    m_loop.Dispatch({ InputKind::Activate });
    card.Hide(); // hidden windows are not the front one
    m_loop.Dispatch({ InputKind::Deactivate });
    EXPECT_EQ(seen, (std::vector<std::string> { "main deactivate", "card activate", "main deactivate" }));
}

} // namespace
} // namespace velmora
