// Drawing only what changed: the dirty-rectangle compose must give exactly the frame a full
// compose gives, the host must be handed exactly the changed part, and frames reach the host
// at most once per present interval with the last change of a burst always shown.

#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Frame.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Runs an EventLoop over a headless host with its own clock, and reads back what was composed,
// what was presented and which rectangle was reported as changed. RandomScreen makes the changes
// for the comparison of partial and full composes, a fixed scene checks exact rectangles, and
// Burst with RecordingHost checks the timing. Composing and presenting are separate steps:
// ComposeFrame gives the current picture at once, while DoEvents holds a frame back until a
// present interval has passed. Tests that expect a present therefore move the clock or let the
// loop run first.
constexpr Nanoseconds kMs = kMillisecond;

std::filesystem::path FontDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

// The first pixel where two frames differ, as text for a failure message ("" when equal).
std::string FirstDifference(const Surface& a, const Surface& b)
{
    // Sizes are compared first because the scan below uses the coordinates of a to read b.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes differ";
    if (a.Pixels() == b.Pixels())
        return "";
    // Row by row from the top, so the pixel named is the leftmost one in the highest row that
    // differs.
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.At(x, y) != b.At(x, y)) {
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

// A headless host that also notes when each frame was presented and what it changed.
class RecordingHost : public HeadlessHost {
public:
    struct Presented {
        Nanoseconds time;
        Rect changed;
    };
    void PresentChanged(const Surface& frame, Rect changed) override
    {
        // The base class call comes first, so that LastChanged, read on the next line, belongs to
        // this frame and not to the one before.
        HeadlessHost::PresentChanged(frame, changed);
        presents.push_back({ Now(), LastChanged() });
    }
    std::vector<Presented> presents;
};

// A screen of every kind of control, two more windows, and a random walk of changes to them.
class RandomScreen {
public:
    // A seed repeats its walk on one toolchain only: the mt19937 sequence is standard, but the
    // distribution's results and the order in which call arguments are evaluated are not.
    explicit RandomScreen(unsigned seed) : m_random(seed)
    {
        main.Move(0, 0, 800, 600);
        main.SetBackColor(Rgb(0, 64, 0));
        main.Show();
        credits.Move(20, 20, 160, 24);
        credits.SetForeColor(Rgb(255, 255, 0));
        credits.SetBackColor(Rgb(0, 0, 96));
        win.Move(600, 20, 150, 24);
        win.SetTransparent(true);
        win.SetAlignment(Alignment::Right);
        bet.Move(20, 400, 300, 150);
        one.Move(10, 20, 80, 30);
        two.Move(100, 20, 80, 30);
        lines.Move(10, 70, 120, 20);
        nine.Move(10, 100, 120, 20);
        lines.SetValue(true);
        reels.Move(36, 84, 728, 300);
        reels.SetAutoRedraw(true);
        overhang.Move(700, 250, 80, 80); // hangs out of the reels: clipped to them
        overhang.SetAutoRedraw(true);
        Surface glass(60, 40, 0x80FF8000u); // half-transparent: blends with what lies below
        glass.FillRect({ 10, 10, 20, 20 }, 0x00000000u);
        // Stretching 60 by 40 to 90 by 61 scales by 1.5 across and 1.525 down, so a partial redraw
        // must pick the same source pixels as a full one despite the uneven ratio.
        card.SetStretch(true);
        card.Move(400, 420, 90, 61);
        card.SetPicture(Picture(glass));
        spin.Move(600, 500, 120, 60);
        // Only main is shown by the constructor. The dialog and the bar get their Show from Step,
        // so they join the screen at a random point of the walk.
        dialog.Move(250, 150, 300, 200);
        dialogText.Move(10, 10, 200, 20);
        dialogBox.Move(150, 100, 200, 150); // partly outside the dialog's client area
        dialogBox.SetAutoRedraw(true);
        dialogButton.Move(20, 120, 90, 30);
        bar.Move(100, 560, 500, 30);
        bar.SetBackColor(Rgb(90, 0, 90));
        barText.Move(5, 5, 300, 20);
        // Windows are not in this list; Step changes them in cases of their own. The extra label
        // is left out too, because it comes and goes and a stored pointer to it would dangle.
        m_controls = { &credits, &win, &bet, &one, &two, &lines, &nine, &reels, &overhang, &card, &spin, &dialogText,
            &dialogBox, &dialogButton, &barText };
        m_boxes = { &reels, &overhang, &dialogBox };
    }

    void Step()
    {
        Control& control = *m_controls[Pick(m_controls.size())];
        // Fourteen equally likely outcomes, 0 to 13. Drawing takes three of them (5, 6 and 7), and
        // 13 falls to the default branch.
        switch (Pick(14)) {
        case 0:
            // The position is not clamped, so over many steps a control can drift partly or wholly
            // out of its container.
            control.Move(control.Left() + Between(-40, 40), control.Top() + Between(-40, 40));
            break;
        case 1:
            // The size stays at least 1: a width of 20 changed by -30 becomes 1, not -10.
            control.SetSize(
                std::max(control.Width() + Between(-30, 30), 1), std::max(control.Height() + Between(-30, 30), 1));
            break;
        case 2:
            control.SetVisible(!control.Visible());
            break;
        case 3:
            control.SetEnabled(!control.Enabled());
            break;
        case 4:
            (Pick(2) ? credits : barText).SetCaption("Credits " + std::to_string(Between(0, 99999)));
            break;
        case 5:
        case 6:
        case 7: {
            // Drawing as the reels do: scroll a column down, draw a strip; or a win line, a box.
            PictureBox& box = *m_boxes[Pick(m_boxes.size())];
            // Asking for the canvas is enough to mark the whole box as changed, even if nothing is
            // drawn; the rectangle test below counts on this.
            Surface& canvas = box.Canvas();
            // Starting up to 20 pixels left of or above the box makes shapes cross its edges, so
            // clipping is exercised too.
            const int x = Between(-20, box.Width());
            const int y = Between(-20, box.Height());
            const Pixel colour = Rgb(Between(0, 255), Between(0, 255), Between(0, 255));
            switch (Pick(4)) {
            case 0:
                // Source and target overlap on the same surface. The copy must come before the
                // fill, or the new 32-pixel strip would be scrolled down with the old rows.
                canvas.Blit(canvas, { x, 0, 128, canvas.Height() - 32 }, x, 32);
                canvas.FillRect({ x, 0, 128, 32 }, colour);
                break;
            case 1:
                canvas.Line(x, y, Between(0, box.Width()), Between(0, box.Height()), colour, Between(1, 7));
                break;
            case 2:
                canvas.RectOutline(x, y, Between(1, 100), Between(1, 100), colour, Between(1, 5));
                break;
            default:
                canvas.FillRect({ x, y, Between(1, 60), Between(1, 60) }, colour);
                break;
            }
            break;
        }
        case 8:
            switch (Pick(6)) {
            case 0:
                dialog.Show();
                break;
            case 1:
                dialog.Hide();
                break;
            case 2:
                dialog.Move(Between(-50, 700), Between(-50, 500));
                break;
            case 3:
                // The main window leaves part of the screen, or all of it, to no window at all.
                main.Move(Between(-20, 20), Between(-20, 20));
                break;
            case 4:
                main.SetVisible(!main.Visible());
                break;
            // Show also matters for a window that is already visible: it comes to the front and
            // may cover others.
            default:
                (Pick(2) ? bar : dialog).Show();
                break;
            }
            break;
        case 9:
            // A button moves between containers.
            two.SetParent(two.Parent() == &bet ? static_cast<Control*>(&main) : &bet);
            break;
        case 10:
            if (m_extra) {
                // Destroying the label is a change as well: what it covered has to be drawn again.
                m_extra.reset();
            } else {
                m_extra = std::make_unique<Label>(Pick(2) ? static_cast<Control*>(&reels) : &main, "extra");
                m_extra->Move(Between(0, 700), Between(0, 500), 90, 20);
                m_extra->SetBackColor(Rgb(200, 0, 0));
            }
            break;
        case 11: {
            const int x = Between(0, 799);
            const int y = Between(0, 599);
            loop.Dispatch({ InputKind::MouseDown, x, y });
            // Half of the presses get no release, so later steps run with the button still held
            // down.
            if (Pick(2))
                loop.Dispatch({ InputKind::MouseUp, x, y });
            break;
        }
        case 12:
            switch (Pick(4)) {
            case 0:
                reels.SetBackColor(Rgb(Between(0, 255), 64, 64));
                break;
            case 1:
                main.SetBackColor(Rgb(0, Between(0, 255), 0));
                break;
            case 2:
                dialog.SetCaption("Operator " + std::to_string(Between(0, 9)));
                break;
            default:
                nine.SetValue(true);
                break;
            }
            break;
        default:
            // Time passes and the loop runs: some changes are presented, some wait.
            host.AdvanceClock(Between(0, 20) * kMs);
            loop.DoEvents();
            break;
        }
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Gives 0 to count - 1, so Pick(2) serves as a coin toss. The count must be at least 1,
    // because the distribution needs low <= high.
    std::size_t Pick(std::size_t count) { return std::size_t(Between(0, int(count) - 1)); }

    // Declaration order matters here: the loop needs the host, windows need the loop, and controls
    // need their parents. Destruction runs in reverse, so children go before their containers.
    HeadlessHost host;
    EventLoop loop { host, FontDir() };
    Window main { loop, "Velmora" };
    Label credits { &main, "Credits 100" };
    Label win { &main, "Win 0" };
    Frame bet { &main, "Bet" };
    CommandButton one { &bet, "One" };
    CommandButton two { &bet, "Two" };
    OptionButton lines { &bet, "Lines" };
    OptionButton nine { &bet, "Nine" };
    PictureBox reels { &main, Rgb(64, 64, 64) };
    PictureBox overhang { &reels, Rgb(0, 0, 200) };
    ImageControl card { &main };
    CommandButton spin { &main, "Spin" };
    Window dialog { loop, "Operator", WindowFrame::Titled };
    Label dialogText { &dialog, "Settings" };
    PictureBox dialogBox { &dialog, Rgb(30, 30, 30) };
    CommandButton dialogButton { &dialog, "OK" };
    Window bar { loop, "bar" };
    Label barText { &bar, "Free games" };

private:
    std::mt19937 m_random;
    std::vector<Control*> m_controls;
    std::vector<PictureBox*> m_boxes;
    // Declared last and so destroyed first, while the reels or the main window that hold it still
    // exist.
    std::unique_ptr<Label> m_extra;
};

TEST(DirtyCompose, GivesExactlyTheFullComposeAfterRandomChangesAndDrawing)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        RandomScreen screen(seed);
        screen.loop.DoEvents();
        Surface dirty;
        for (int round = 0; round < 50; ++round) {
            // Several changes with composes and presents in between, so that errors would pile up.
            for (int step = 0; step < 8; ++step) {
                screen.Step();
                // Composes after steps 0, 3 and 6. Steps 1 to 3 and 4 to 6 are thus merged into
                // one compose each, and step 7 is left for the compose after the loop.
                if (step % 3 == 0)
                    screen.loop.ComposeFrame();
            }
            // Kept in a surface of its own, so the full compose below cannot overwrite it.
            dirty = screen.loop.ComposeFrame();
            // Everything composed so far reaches the host, which keeps the rest of the old frame.
            screen.loop.RunUntil([] { return false; }, screen.host.Now());
            // Without this the next compose would find nothing to redraw, and the partial frame
            // would be compared with itself.
            screen.loop.Invalidate();
            const Surface& full = screen.loop.ComposeFrame();
            ASSERT_EQ(FirstDifference(dirty, full), "") << "seed " << seed << ", round " << round;
            // The host's frame is built up from the changed parts it was handed, so a reported
            // rectangle that is too small shows up here as stale pixels.
            ASSERT_EQ(FirstDifference(screen.host.LastFrame(), full), "")
                << "seed " << seed << ", round " << round << " (presented)";
        }
    }
}

TEST(DirtyCompose, TheHostIsGivenOnlyWhatChanged)
{
    HeadlessHost host;
    EventLoop loop(host, FontDir());
    Window main(loop, "Velmora");
    main.Move(0, 0, 800, 600);
    main.Show();
    PictureBox target(&main);
    target.Move(36, 84, 728, 384);
    Label credits(&main, "0");
    credits.Move(600, 500, 100, 20);
    Window dialog(loop, "Operator", WindowFrame::Titled);
    dialog.Move(100, 100, 200, 150);
    PictureBox inDialog(&dialog);
    inDialog.Move(150, 50, 100, 100); // hangs out of the client area on the right and below
    dialog.Show();
    auto shown = [&] {
        // A full interval passes first, so the change is not held back. If nothing is presented,
        // the returned rectangle is still that of the previous present.
        host.AdvanceClock(EventLoop::kPresentInterval);
        loop.DoEvents();
        return host.LastChanged();
    };
    EXPECT_EQ(shown(), (Rect { 0, 0, 800, 600 })) << "the first frame is whole";

    struct Case {
        const char* what;
        std::function<void()> change;
        Rect changed;
    };
    // The client area depends on the title bar and border, so the expected rectangles are computed
    // from it. The dialog never moves in this test, so one reading is enough.
    const Rect client = dialog.ClientRect();
    const Case cases[] = {
        { "a reel tick",
            [&] {
                target.Canvas().FillRect({ 0, 0, 128, 32 }, Rgb(1, 2, 3));
            },
            { 36, 84, 728, 384 } },
        { "a label and the reels",
            [&] {
                // Two changes are reported as one enclosing rectangle: the reels span y 84 to 468
                // and the label y 500 to 520, which gives a height of 520 - 84 = 436. The label
                // lies within the reels' width.
                credits.SetCaption("5");
                target.Canvas();
            },
            { 36, 84, 728, 436 } },
        { "a box clipped by its window", [&] { inDialog.Canvas(); },
            { client.x + 150, client.y + 50, client.w - 150, client.h - 50 } },
        { "a move: where it was and where it is", [&] { credits.Move(600, 540); }, { 600, 500, 100, 60 } },
        { "a window brought to the front", [&] { main.Show(); }, { 0, 0, 800, 600 } },
    };
    for (const Case& c : cases) {
        // Each change is presented before the next is made, or their rectangles would merge. The
        // label's move covers y 500 to 520 and 540 to 560, hence a height of 60.
        c.change();
        EXPECT_EQ(shown(), c.changed) << c.what;
    }
    // Frames are counted here because an unchanged LastChanged cannot tell a skipped present from
    // a repeated one.
    const int frames = host.FramesPresented();
    shown();
    EXPECT_EQ(host.FramesPresented(), frames) << "nothing changed, nothing presented";

    // Where no window is left the screen is black.
    main.Hide();
    EXPECT_EQ(shown(), (Rect { 0, 0, 800, 600 }));
    EXPECT_EQ(host.LastFrame().At(790, 590), Rgb(0, 0, 0));
    // The last case put the main window in front of the dialog; hiding it uncovers the dialog
    // again. This corner lies outside the picture box, so it shows the plain back colour.
    EXPECT_EQ(host.LastFrame().At(client.x, client.y), dialog.BackColor());
}

// A burst of changes every 10 ms, as a spin makes them, then none.
struct Burst {
    // The handler refers to this object and to the host, so a Burst must stay where it was built
    // and the host must outlive it.
    Burst(RecordingHost& host, Window& main) : box(&main), ticks(main, 10, nullptr)
    {
        box.Move(36, 84, 728, 384);
        ticks.SetHandler([&, this] {
            // The blue value is the tick number, so a single pixel of a presented frame tells
            // which tick it shows. The last is 25, well within a colour channel.
            box.Canvas().FillRect({ 0, 0, 728, 384 }, Rgb(0, 0, ++count));
            lastChange = host.Now();
            if (count == kTicks)
                ticks.SetEnabled(false);
        });
    }
    static constexpr int kTicks = 25;
    PictureBox box;
    Timer ticks;
    int count = 0;
    Nanoseconds lastChange = 0;
};

TEST(PresentRate, AtMostOneFramePerIntervalAndTheLastChangeIsShown)
{
    // The loops that wait (Run, RunUntil) and a polling loop around DoEvents, as a spin runs.
    struct Driver {
        const char* name;
        std::function<void(EventLoop&, RecordingHost&, Window&)> run;
    };
    const Driver drivers[] = {
        { "Run",
            [](EventLoop& loop, RecordingHost&, Window& main) {
                // 600 ms outlasts the 25 ticks of 10 ms, leaving time for the held-back last frame
                // to be presented before the loop ends.
                Timer end(
                    main, 600, [&] { loop.Quit(); }, true);
                loop.Run();
            } },
        { "polling DoEvents",
            [](EventLoop& loop, RecordingHost& host, Window&) {
                // Nothing here moves the clock, so the loop ends only because DoEvents lets the
                // host's time go on.
                while (host.Now() < 600 * kMs)
                    loop.DoEvents();
            } },
    };
    for (const Driver& driver : drivers) {
        RecordingHost host;
        EventLoop loop(host, FontDir());
        Window main(loop, "Velmora");
        main.Move(0, 0, 800, 600);
        main.Show();
        Burst burst(host, main);
        loop.DoEvents(); // the first frame
        burst.ticks.SetEnabled(true);
        // Drops the first whole frame, so that the counts and gaps below cover the burst alone.
        host.presents.clear();
        const Nanoseconds start = host.Now();
        driver.run(loop, host, main);

        ASSERT_EQ(burst.count, Burst::kTicks) << driver.name;
        // Must stop the test on failure, since back() is called on this list further down.
        ASSERT_FALSE(host.presents.empty()) << driver.name;
        for (std::size_t i = 1; i < host.presents.size(); ++i) {
            EXPECT_GE(host.presents[i].time - host.presents[i - 1].time, EventLoop::kPresentInterval)
                << driver.name << ", present " << i;
        }
        // 250 ms of ticks: about one frame per interval, not one per tick.
        const Nanoseconds burstLength = burst.lastChange - start;
        // The two extra frames allow for one at the start of the burst and one after its last
        // tick.
        EXPECT_LE(Nanoseconds(host.presents.size()), burstLength / EventLoop::kPresentInterval + 2) << driver.name;
        // The lower bound grants each present a delay of 1 ms past its interval.
        EXPECT_GE(Nanoseconds(host.presents.size()), burstLength / (EventLoop::kPresentInterval + kMs)) << driver.name;
        // The last tick's frame is shown, within one interval (and one yield) of the change.
        EXPECT_EQ(host.LastFrame().At(40, 90), Rgb(0, 0, Burst::kTicks)) << driver.name;
        EXPECT_GE(host.presents.back().time, burst.lastChange) << driver.name;
        EXPECT_LE(host.presents.back().time, burst.lastChange + EventLoop::kPresentInterval + EventLoop::kYieldWait)
            << driver.name;
        EXPECT_EQ(host.presents.back().changed, burst.box.ScreenRect()) << driver.name;
    }
}

TEST(PresentRate, ComposeFrameAlwaysGivesTheCurrentStateAndTheHostStillGetsIt)
{
    HeadlessHost host;
    EventLoop loop(host, FontDir());
    Window main(loop, "Velmora");
    main.Move(0, 0, 800, 600);
    main.Show();
    PictureBox box(&main);
    box.Move(10, 10, 50, 50);
    // Presents the first frame, which starts the interval that the next change falls into.
    loop.DoEvents();
    // The box sits at 10, 10, so its pixel 5, 5 is 15, 15 on the screen.
    box.Canvas().Set(5, 5, Rgb(255, 0, 0));
    EXPECT_EQ(loop.ComposeFrame().At(15, 15), Rgb(255, 0, 0)) << "composed at once, present or not";
    const int frames = host.FramesPresented();
    loop.DoEvents();
    EXPECT_EQ(host.FramesPresented(), frames) << "too soon after the last present";
    EXPECT_NE(host.LastFrame().At(15, 15), Rgb(255, 0, 0));
    host.AdvanceClock(EventLoop::kPresentInterval);
    loop.DoEvents();
    // ComposeFrame has already redrawn the change, so the loop must remember separately what the
    // host has yet to receive, or this present would never come.
    EXPECT_EQ(host.FramesPresented(), frames + 1);
    EXPECT_EQ(host.LastFrame().At(15, 15), Rgb(255, 0, 0)) << "what ComposeFrame composed is presented too";
}

} // namespace
} // namespace velmora
