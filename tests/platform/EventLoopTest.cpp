// The event loop on the headless host: yield, timers, modal windows, message boxes.

#include "platform/EventLoop.h"

#include "platform/CommandButton.h"
#include "platform/HeadlessHost.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

constexpr Nanoseconds kMs = kMillisecond;

std::filesystem::path FontDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

class EventLoopTest : public ::testing::Test {
protected:
    EventLoopTest()
    {
        m_main.Move(0, 0, 800, 600);
        m_main.Show();
    }

    Nanoseconds Now() { return m_host.Now(); }

    // Runs the loop for `duration` of virtual time.
    void RunFor(Nanoseconds duration)
    {
        m_loop.RunUntil([] { return false; }, m_host.Now() + duration);
    }

    HeadlessHost m_host;
    EventLoop m_loop { m_host, FontDir() };
    Window m_main { m_loop, "Velmora" };
};

TEST_F(EventLoopTest, TimerHandlerIsNotReenteredWhileOtherTimersKeepFiring)
{
    // The 50 ms poll runs a 200 ms loop around DoEvents inside its handler, as a spin does.
    int depth = 0;
    int deepest = 0;
    int pollRuns = 0;
    int ticksDuringPoll = 0;
    int ticks = 0;
    Timer poll(m_main, 50, nullptr, true);
    Timer tick(
        m_main, 10,
        [&] {
            ++ticks;
            ticksDuringPoll += depth;
        },
        true);
    poll.SetHandler([&] {
        ++pollRuns;
        deepest = std::max(deepest, ++depth);
        const Nanoseconds start = m_loop.Now();
        while (m_loop.Now() - start < 200 * kMs)
            m_loop.DoEvents();
        --depth;
    });

    const bool done = m_loop.RunUntil([&] { return pollRuns == 1 && depth == 0; }, 1000 * kMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(m_loop.Now(), 250 * kMs);
    // The 10 ms timer fired at 50, 60, ... 240 ms while the poll handler ran.
    EXPECT_EQ(ticksDuringPoll, 20);
    EXPECT_EQ(ticks, 24);
}

TEST_F(EventLoopTest, PollingAroundDoEventsMovesVirtualTimeInSmallSteps)
{
    const Nanoseconds start = m_loop.Now();
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now() - start, EventLoop::kYieldWait);

    int ticks = 0;
    Timer tick(
        m_main, 7, [&] { ++ticks; }, true);
    m_host.Click(3 * kMs + 200'000, 400, 300);
    int clicks = 0;
    Nanoseconds clickTime = -1;
    m_main.onClick = [&] {
        ++clicks;
        clickTime = m_loop.Now();
    };

    Nanoseconds largestStep = 0;
    int calls = 0;
    const Nanoseconds end = m_loop.Now() + 1000 * kMs;
    while (m_loop.Now() < end) {
        const Nanoseconds before = m_loop.Now();
        m_loop.DoEvents();
        ++calls;
        largestStep = std::max(largestStep, m_loop.Now() - before);
        ASSERT_GE(m_loop.Now(), before) << "time went backwards";
        ASSERT_LT(calls, 10'000) << "DoEvents does not move time forward";
    }
    EXPECT_LE(largestStep, EventLoop::kYieldWait);
    EXPECT_GE(calls, 2000);
    EXPECT_EQ(ticks, 142); // 1000.5 ms / 7 ms
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickTime, 3 * kMs + 200'000); // delivered when the clock reached it, not at a step
}

TEST_F(EventLoopTest, DoPendingEventsHandlesWhatIsDueAndNeverWaits)
{
    int ticks = 0;
    Timer tick(
        m_main, 5, [&] { ++ticks; }, true);
    int clicks = 0;
    m_main.onClick = [&] { ++clicks; };
    const Nanoseconds start = m_loop.Now();
    m_host.Click(start, 400, 300);
    m_host.Click(start + 3 * kMs, 400, 300);

    // Nothing waits: the clock stays put however often it is called, and only what is due now
    // is handled.
    for (int call = 0; call < 1000; ++call)
        m_loop.DoPendingEvents();
    EXPECT_EQ(m_loop.Now(), start);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ticks, 0);

    // Time that passed while the caller worked: the later click and the due timer are handled.
    m_host.AdvanceClock(5 * kMs);
    m_loop.DoPendingEvents();
    EXPECT_EQ(m_loop.Now(), start + 5 * kMs);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EventLoopTest, WakeNextYieldBySetsOnlyTheNextWait)
{
    const Nanoseconds start = m_loop.Now();
    m_loop.WakeNextYieldBy(start + 100'000);
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now(), start + 100'000);
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now(), start + 100'000 + EventLoop::kYieldWait) << "the wake time outlived its yield";

    // A later wake time lengthens the wait, up to the first timer, input or due present.
    Nanoseconds at = m_loop.Now();
    m_loop.WakeNextYieldBy(at + 8 * kMs);
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now(), at + 8 * kMs);
    int fired = 0;
    Timer soon(
        m_main, 3, [&] { ++fired; }, true);
    at = m_loop.Now();
    m_loop.WakeNextYieldBy(at + 8 * kMs);
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now(), at + 3 * kMs) << "the timer due first ends the wait";
    m_loop.DoPendingEvents();
    EXPECT_EQ(fired, 1) << "the timer is due when the wait ends";
    soon.SetEnabled(false);
    m_host.Click(m_loop.Now() + 2 * kMs, 400, 300);
    at = m_loop.Now();
    m_loop.WakeNextYieldBy(at + 8 * kMs);
    m_loop.DoEvents();
    EXPECT_EQ(m_loop.Now(), at + 2 * kMs) << "input ends the wait";

    // A loop nested in a handler of that yield waits as usual.
    Nanoseconds nestedStep = -1;
    Timer nest(m_main, 1, nullptr, true);
    nest.SetHandler([&] {
        nest.SetEnabled(false);
        const Nanoseconds before = m_loop.Now();
        m_loop.DoEvents();
        nestedStep = m_loop.Now() - before;
    });
    m_host.AdvanceClock(1 * kMs);
    m_loop.WakeNextYieldBy(m_loop.Now() + 50'000);
    m_loop.DoEvents();
    EXPECT_EQ(nestedStep, EventLoop::kYieldWait);
}

TEST_F(EventLoopTest, TimerTiming)
{
    std::vector<Nanoseconds> regular;
    std::vector<Nanoseconds> slow;
    std::vector<Nanoseconds> late;
    std::vector<Nanoseconds> again;
    Timer regularTimer(
        m_main, 100, [&] { regular.push_back(m_loop.Now()); }, true);
    Timer slowTimer(m_main, 10, nullptr, true);
    slowTimer.SetHandler([&] {
        slow.push_back(m_loop.Now());
        if (slow.size() == 3)
            m_host.AdvanceClock(55 * kMs); // a long computation inside the handler
    });
    Timer lateTimer(
        m_main, 100, [&] { late.push_back(m_loop.Now()); }, false);
    Timer againTimer(
        m_main, 100, [&] { again.push_back(m_loop.Now()); }, true);
    Timer switcher(m_main, 150, nullptr, true);
    switcher.SetHandler([&] {
        lateTimer.SetEnabled(true);  // starts counting now
        againTimer.SetEnabled(true); // already on: changes nothing
        switcher.SetEnabled(false);
    });

    RunFor(400 * kMs);

    // Each deadline is the fire time plus the interval. The slow timer's next tick after its
    // long handler comes once, late, and is not caught up with a burst.
    ASSERT_GE(slow.size(), 6u);
    const std::vector<Nanoseconds> slowStart(slow.begin(), slow.begin() + 6);
    EXPECT_EQ(slowStart, (std::vector<Nanoseconds> { 10 * kMs, 20 * kMs, 30 * kMs, 85 * kMs, 95 * kMs, 105 * kMs }));
    // The other timers keep their own rhythm; enabling counts from the moment of enabling.
    EXPECT_EQ(regular, (std::vector<Nanoseconds> { 100 * kMs, 200 * kMs, 300 * kMs, 400 * kMs }));
    EXPECT_EQ(late, (std::vector<Nanoseconds> { 250 * kMs, 350 * kMs }));
    EXPECT_EQ(again, (std::vector<Nanoseconds> { 100 * kMs, 200 * kMs, 300 * kMs, 400 * kMs }));
}

TEST_F(EventLoopTest, HandlersMayDisableTheirTimerOrDestroyWindows)
{
    auto other = std::make_unique<Window>(m_loop, "other");
    int once = 0;
    int otherTicks = 0;
    Timer selfStopping(m_main, 10, nullptr, true);
    selfStopping.SetHandler([&] {
        ++once;
        selfStopping.SetEnabled(false);
    });
    auto otherTimer = std::make_unique<Timer>(
        *other, 10, [&] { ++otherTicks; }, true);
    Timer destroyer(
        m_main, 25,
        [&] {
            otherTimer.reset();
            other.reset();
        },
        true);
    RunFor(100 * kMs);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(otherTicks, 2);
    EXPECT_FALSE(other);
}

TEST_F(EventLoopTest, TimersOfHiddenWindowsFireButNotOfUnloadedOnes)
{
    Window hidden(m_loop, "hidden");
    Window unloaded(m_loop, "unloaded");
    int hiddenTicks = 0;
    int unloadedTicks = 0;
    Timer a(
        hidden, 10, [&] { ++hiddenTicks; }, true);
    Timer b(
        unloaded, 10, [&] { ++unloadedTicks; }, true);
    unloaded.Unload();
    RunFor(50 * kMs);
    EXPECT_EQ(hiddenTicks, 5);
    EXPECT_EQ(unloadedTicks, 0);
}

TEST_F(EventLoopTest, RunEndsWhenEveryWindowIsUnloadedOrNothingCanHappen)
{
    int unloads = 0;
    m_main.onUnload = [&] { ++unloads; };
    m_host.PostEvent(30 * kMs, { InputKind::Quit });
    Timer tick(
        m_main, 10, [] {}, true);
    m_loop.Run();
    EXPECT_EQ(m_loop.Now(), 30 * kMs);
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(m_main.Loaded());

    // Nothing scripted and no timer: Run returns instead of waiting forever.
    m_main.Show();
    tick.SetEnabled(false);
    m_loop.Run();
    EXPECT_TRUE(m_main.Loaded());
}

TEST_F(EventLoopTest, QuitEndsNestedLoops)
{
    int levels = 0;
    Timer outer(m_main, 10, nullptr, true);
    outer.SetHandler([&] {
        outer.SetEnabled(false);
        ++levels;
        m_loop.RunUntil([] { return false; }, kNever);
        ++levels;
    });
    Timer quitter(
        m_main, 50, [&] { m_loop.Quit(); }, true);
    m_loop.Run();
    EXPECT_EQ(levels, 2);
    EXPECT_TRUE(m_loop.Quitting());
    EXPECT_EQ(m_loop.Now(), 50 * kMs);
}

// A titled window with one button, shown modal over the main window.
class Card : public Window {
public:
    explicit Card(EventLoop& loop) : Window(loop, "Score card", WindowFrame::Titled), close(this, "Close")
    {
        Move(200, 200, 300, 200);
        close.Move(10, 10, 80, 25); // client (10, 10): frame (213, 232)
        close.onClick = [this] {
            ++closeClicks;
            Hide();
        };
    }
    CommandButton close;
    int closeClicks = 0;
};

TEST_F(EventLoopTest, ModalWindowTakesTheInputWhileEveryTimerRuns)
{
    Card card(m_loop);
    CommandButton open(&m_main, "Open");
    open.Move(10, 10, 100, 30);
    CommandButton below(&m_main, "Below");
    below.Move(250, 250, 100, 30); // under the card's client area
    int openClicks = 0;
    int belowClicks = 0;
    int ticksWhileModal = 0;
    open.onClick = [&] {
        ++openClicks;
        card.ShowModal();
    };
    below.onClick = [&] { ++belowClicks; };
    Timer tick(
        m_main, 10, [&] { ticksWhileModal += card.IsModal(); }, true);

    m_host.Click(5 * kMs, 50, 20);    // opens the card
    m_host.Click(20 * kMs, 50, 20);   // on the main window: swallowed
    m_host.Click(25 * kMs, 300, 260); // on the card, over the main window's button: reaches only the card
    m_host.Click(26 * kMs, 700, 500); // elsewhere on the main window: swallowed
    m_host.Click(45 * kMs, 240, 240); // the card's button closes it
    m_host.Click(60 * kMs, 300, 260); // the card is gone: reaches the button below
    m_host.Click(61 * kMs, 50, 20);   // and opens the card again
    m_host.Click(75 * kMs, 240, 240);

    RunFor(100 * kMs);
    EXPECT_EQ(openClicks, 2);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(card.closeClicks, 2);
    EXPECT_FALSE(card.IsModal());
    EXPECT_EQ(m_loop.ActiveModal(), nullptr);
    EXPECT_EQ(ticksWhileModal, 4 + 1); // 10 to 40 ms, then 70 ms
}

TEST_F(EventLoopTest, AWindowThatAClickOpensIgnoresTheRestOfThatClicksGesture)
{
    // The popup's button lies under the button that opens it.
    Window popup(m_loop, "Popup");
    popup.Move(0, 0, 400, 300);
    CommandButton under(&popup, "Under");
    under.Move(0, 0, 200, 100);
    CommandButton open(&m_main, "Open");
    open.Move(10, 10, 100, 30);
    int opened = 0;
    int underClicks = 0;
    open.onClick = [&] {
        ++opened;
        popup.Show();
    };
    under.onClick = [&] { ++underClicks; };

    // A triple click, the pointer moving a hair between the clicks: the popup opens, and the
    // clicks after the first belong to the gesture that opened it.
    m_host.Click(5 * kMs, 50, 20);
    m_host.Click(125 * kMs, 52, 21);
    m_host.Click(245 * kMs, 49, 23);
    RunFor(400 * kMs);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(underClicks, 0);

    // A click of its own reaches it: elsewhere at once, or at the same place after a pause.
    m_host.Click(Now() + 1 * kMs, 150, 60);
    m_host.Click(Now() + 900 * kMs, 50, 20);
    RunFor(1000 * kMs);
    EXPECT_EQ(underClicks, 2);

    // A window that was open before the gesture takes both clicks of a double click.
    m_host.Click(Now() + 1 * kMs, 100, 50);
    m_host.Click(Now() + 120 * kMs, 100, 50);
    RunFor(200 * kMs);
    EXPECT_EQ(underClicks, 4);
}

TEST_F(EventLoopTest, ScriptedMessageBoxIsAnsweredAndRecorded)
{
    m_host.AdvanceClock(7 * kMs);
    m_host.ScriptAnswer(MessageBoxResult::No);
    EXPECT_EQ(m_loop.ShowMessageBox("Velmora", "Play another game?", MessageBoxButtons::YesNo), MessageBoxResult::No);
    ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_host.MessageBoxes()[0].time, 7 * kMs);
    EXPECT_EQ(m_host.MessageBoxes()[0].request.text, "Play another game?");
    EXPECT_EQ(m_host.MessageBoxes()[0].request.buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(m_host.MessageBoxes()[0].answer, MessageBoxResult::No);

    try {
        m_loop.ShowMessageBox("Velmora", "Nobody expected this box");
        FAIL() << "an unscripted message box must throw";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Nobody expected this box"), std::string::npos);
    }
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    EXPECT_THROW(m_loop.ShowMessageBox("Velmora", "OK only"), std::logic_error); // Yes does not fit an OK box
}

TEST_F(EventLoopTest, AToolkitMessageBoxBreaksLinesTooWideForTheScreenAndLosesNoText)
{
    const std::string sentence = "The credits could not be saved, so the game ends now and no credit is lost, and "
                                 "this sentence goes on well past the width of the screen before it ends.";
    const std::string path = "settings file /home/a-player-with-a-long-name/.config/velmora/some/deeper/folders/"
                             "that/make/the/path/long/and/longer/still/than/the/screen/is/wide/with/folders/upon/"
                             "folders/Velmora.ini: cannot create the folder";
    const std::string word(300, 'x'); // no space and no slash to break at
    const std::string text = sentence + "\n\n" + path + "\n" + word;
    MessageBox box(m_loop, { "Velmora", text, MessageBoxButtons::Ok });
    EXPECT_GE(box.Left(), 0);
    EXPECT_LE(box.Left() + box.Width(), 800);

    std::string shown;
    int labels = 0;
    for (Control* child : box.Children()) {
        auto* label = dynamic_cast<Label*>(child);
        if (!label)
            continue;
        ++labels;
        const Font* font = m_loop.Fonts().Get(FontStyle {});
        ASSERT_NE(font, nullptr);
        EXPECT_LE(font->Measure(label->Caption()).width, label->Width()) << label->Caption();
        EXPECT_LE(label->Left() + label->Width(), box.ClientWidth());
        shown += label->Caption() + "|";
    }
    EXPECT_GE(labels, 2 + 1 + 2 + 2) << "each of the three lines takes more than one, with a blank one between";
    // Nothing lost or reordered: the lines put together again are the text, bar the spaces at
    // the breaks.
    std::string joined = shown;
    std::erase(joined, '|');
    std::string expected = text;
    std::erase(expected, '\n');
    std::erase(joined, ' ');
    std::erase(expected, ' ');
    EXPECT_EQ(joined, expected);
    EXPECT_NE(shown.find("||"), std::string::npos) << "the blank line stays: " << shown;
    EXPECT_NE(shown.find("/|"), std::string::npos) << "a path breaks after a slash: " << shown;
}

TEST_F(EventLoopTest, AMessageBoxOfAnyLengthKeepsItsButtonsOnTheScreen)
{
    std::string words;
    while (words.size() < 300'000)
        words += "junk" + std::to_string(words.size() % 977) + " ";
    std::string shortLines;
    while (shortLines.size() < 300'000)
        shortLines += "line\n";
    const std::string texts[] = { words, std::string(300'000, '9'), shortLines };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        MessageBox box(m_loop, { "Velmora", "The value is \"" + text + "\"", MessageBoxButtons::YesNo });
        EXPECT_GE(box.Top(), 0);
        EXPECT_LE(box.Top() + box.Height(), 600);
        int buttons = 0;
        std::string lastLine;
        for (Control* child : box.Children()) {
            if (const auto* label = dynamic_cast<Label*>(child))
                lastLine = label->Caption();
            if (dynamic_cast<CommandButton*>(child) == nullptr)
                continue;
            ++buttons;
            const Rect rect = child->ScreenRect();
            EXPECT_GE(rect.x, 0);
            EXPECT_GE(rect.y, 0);
            EXPECT_LE(rect.x + rect.w, 800);
            EXPECT_LE(rect.y + rect.h, 600);
        }
        EXPECT_EQ(buttons, 2);
        EXPECT_TRUE(lastLine.ends_with("...")) << "what does not fit is cut, and says so: " << lastLine;
    }
}

TEST_F(EventLoopTest, AMessageBoxDrawsTheUnderscoresOfItsText)
{
    const Font* font = m_loop.Fonts().Get(FontStyle {});
    ASSERT_NE(font, nullptr);
    // The rows an underscore inks, from the top of a line.
    Surface alone(40, 40);
    alone.FillRect({ 0, 0, 40, 40 }, Rgb(0, 0, 0));
    font->Draw(alone, 0, 0, "_", Rgb(255, 255, 255));
    std::vector<int> underscoreRows;
    for (int y = 0; y < alone.Height(); ++y) {
        for (int x = 0; x < alone.Width(); ++x) {
            if (RedOf(alone.At(x, y)) > 127) {
                underscoreRows.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(underscoreRows.empty());

    MessageBox box(m_loop, { "Velmora", "cannot load card_back", MessageBoxButtons::Ok });
    box.Show();
    m_loop.RunUntil([] { return false; }, m_host.Now() + EventLoop::kPresentInterval);
    const Surface& frame = m_host.LastFrame();
    const Label* line = nullptr;
    for (Control* child : box.Children()) {
        if (const auto* label = dynamic_cast<Label*>(child); label && label->Caption() == "cannot load card_back")
            line = label;
    }
    ASSERT_NE(line, nullptr);
    const Rect rect = line->ScreenRect();
    // Under the underscore alone: after "cannot load card", before the "b" of "back".
    const int from = rect.x + font->Measure("cannot load card").width;
    const int to = rect.x + font->Measure("cannot load card_").width;
    int inked = 0;
    for (int y : underscoreRows) {
        EXPECT_LT(rect.y + y, rect.y + rect.h) << "the underscore's row " << y << " is outside the line's label";
        for (int x = from; x < to; ++x)
            inked += frame.At(x, rect.y + y) != line->BackColor();
    }
    EXPECT_GT(inked, 0) << "the underscore is drawn";
}

TEST_F(EventLoopTest, ToolkitMessageBoxIsCentredModalAndTimersRunUnderIt)
{
    MessageBox box(m_loop, { "Velmora", "Insert coins\nto play", MessageBoxButtons::YesNo });
    EXPECT_EQ(box.Frame(), WindowFrame::Titled);
    EXPECT_NEAR(box.Left() + box.Width() / 2, 400, 1);
    EXPECT_NEAR(box.Top() + box.Height() / 2, 300, 1);

    std::vector<CommandButton*> buttons;
    for (Control* child : box.Children()) {
        if (auto* button = dynamic_cast<CommandButton*>(child))
            buttons.push_back(button);
    }
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Caption(), "Yes");
    EXPECT_EQ(buttons[1]->Caption(), "No");

    int ticks = 0;
    Timer tick(
        m_main, 10, [&] { ++ticks; }, true);
    const Rect yes = buttons[0]->ScreenRect();
    m_host.Click(35 * kMs, yes.x + yes.w / 2, yes.y + yes.h / 2);
    m_loop.RunModal(box);
    EXPECT_EQ(m_loop.Now(), 35 * kMs);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(box.Result(), MessageBoxResult::Yes);
    EXPECT_FALSE(box.Visible());

    box.Answer(MessageBoxResult::No);
    EXPECT_EQ(box.Result(), MessageBoxResult::No);
    EXPECT_THROW(box.Answer(MessageBoxResult::Ok), std::logic_error);
}

} // namespace
} // namespace velmora
