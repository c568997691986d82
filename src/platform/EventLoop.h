#pragma once
// The one event loop of the program (single thread). It dispatches host input to the
// toolkit's windows, fires window timers and presents the composed frame.
//
// DoEvents() is the "yield" that polling loops call: it dispatches every pending input event,
// fires every due timer once and presents the frame if it changed and a present is due. If
// nothing was pending or due it waits on the host for the next input event, the earliest timer
// deadline or the pending present, but at most kYieldWait, and returns. A loop that polls around
// DoEvents() therefore never spins a core, and on the headless host virtual time moves forward.
// DoPendingEvents() does the same work but never waits: for a loop that has its own work to do
// and yields only to keep the window answering. A polling loop that knows when its own next
// deadline falls (the spin's next tick) says so with WakeNextYieldBy(): the next DoEvents() then
// waits until that moment instead of kYieldWait (sooner or later), unless input, a timer or a
// due present comes first, so the poll after it finds the deadline reached without delay and
// the loop does not wake a hundred times between two ticks.
//
// Drawing: a change marks its screen rectangle dirty (Control::Invalidate, PictureBox::Canvas);
// structural changes (windows added, removed or brought to the front, an expose) mark the whole
// frame. The loop keeps the last composed frame and composes again only the dirty parts. Frames
// reach the host at most once per kPresentInterval: a change made sooner after the previous
// present is shown when the interval has passed, by whichever pass of the loop comes first; the
// loops wait for that moment as for a timer, so the last change is always shown.
//
// Timers fire when now >= last + interval; the next deadline is counted from the fire time
// (late ticks are not caught up). Enabling a timer starts its interval from now. A timer's
// handler is never re-entered: while it runs (a handler may itself call DoEvents), that timer
// does not fire, but every other timer does.
//
// Input: a press and release of the left button on the same enabled, visible control is its
// click. A modal window takes all input while every window's timers keep running. The presses of
// one gesture (a double click: presses at most kGestureInterval apart and kGestureDistance pixels
// from the one before) never reach a window that opened during that gesture: the second click of
// a double click on a button that opens a window or box does not land on whatever control of it
// lies under the pointer.
//
// Keys: a key goes to the active window only, as a desktop sends keys to the window it shows as
// active: the modal window if there is one, otherwise the front visible window (the one shown
// last). A key that window has no use for (Window::onKey) goes nowhere; it never reaches a window
// behind, so a game does not start behind the menu. A key that stands for a click clicks through
// ClickFromKey, so it is refused wherever that click would be as well: on a hidden or disabled
// control, and on one that another window covers.

#include "platform/Font.h"
#include "platform/Host.h"
#include "platform/Surface.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class Control;
class Timer;
class Window;

class EventLoop {
public:
    static constexpr Nanoseconds kYieldWait = kMillisecond / 2;
    // Two reel ticks (the reels move every 10 ms, faster than any screen shows): 50 frames a
    // second, each moving the reels by the same two steps. At 16 ms (62 frames a second) the
    // frames alternated one and two steps, which looks no smoother and costs a quarter more
    // scaling and sending.
    static constexpr Nanoseconds kPresentInterval = 20 * kMillisecond;
    // How far apart in time and place two presses may be to belong to one gesture: a desktop's
    // double-click time (about 400 to 500 ms) and a hand's jitter between the clicks.
    static constexpr Nanoseconds kGestureInterval = 500 * kMillisecond;
    static constexpr int kGestureDistance = 8;

    // The loop must outlive its windows and timers.
    EventLoop(Host& host, std::filesystem::path fontDir);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Host& GetHost() { return m_host; }
    Nanoseconds Now() { return m_host.Now(); }
    FontCache& Fonts() { return m_fonts; }

    void DoEvents();
    // Returns whether any input came or timer fired.
    bool DoPendingEvents();
    // For the next DoEvents() only (nested loops do not see it).
    void WakeNextYieldBy(Nanoseconds at);

    // Runs until Quit() or until no window is left loaded. Waits for input or the next timer
    // without a cap, so an idle game costs nothing.
    void Run();

    // Runs until `done` returns true, Quit() is called, or the host clock passes `until`.
    // Returns whether `done` became true. A frame still waiting for its present is presented
    // before it returns, so the host shows the current state. Meant for tests and measurements.
    bool RunUntil(const std::function<bool()>& done, Nanoseconds until);

    // Shows `window` modal and runs a nested loop until it is hidden or unloaded.
    void RunModal(Window& window);

    void Quit();
    bool Quitting() const { return m_quitting; }

    // A modal message box of the toolkit (or the host's scripted answer).
    MessageBoxResult ShowMessageBox(
        const std::string& title, const std::string& text, MessageBoxButtons buttons = MessageBoxButtons::Ok);

    // Marks the whole frame as changed.
    void Invalidate() { m_wholeDirty = true; }
    // Marks `area` (frame coordinates) as changed.
    void Invalidate(Rect area);

    // Brings the screen-sized frame up to date with every visible window in z-order (composing
    // the dirty parts again) and returns it. Does not present it: the loop still will.
    const Surface& ComposeFrame();

    // Toolkit bookkeeping, used by Window and Timer.
    void AddWindow(Window& window);
    void RemoveWindow(Window& window);
    void BringToFront(Window& window);
    void WindowDestroyed(Window& window);
    void AddTimer(Timer& timer);
    void RemoveTimer(Timer& timer);
    const std::vector<Window*>& Windows() const { return m_windows; } // back to front
    Window* ActiveModal() const;

    // Dispatches one input event as if it came from the host (tests may call this directly).
    void Dispatch(const InputEvent& event);

    // How many presses have been dispatched so far: a window notes it when it opens, to tell
    // the presses of the gesture that opened it.
    std::uint64_t PressesSoFar() const { return m_presses; }

    // The click a key stands for: clicks `control` when a mouse click at its centre would, that is
    // when it is shown and enabled and nothing covers that point. Returns whether it clicked.
    bool ClickFromKey(Control& control);

    // The game's sounds go through here: the host plays them while the sound is on, and none is
    // started while it is off (one already playing ends on its own).
    void PlaySound(const std::string& fileName, MissingSound missing);
    bool SoundOn() const { return m_soundOn; }
    void SetSoundOn(bool on) { m_soundOn = on; }

private:
    // Fires every due timer once; stops early when `stop` says so. Returns whether any fired.
    bool FireDueTimers(const std::function<bool()>* stop = nullptr);
    Nanoseconds NextTimerDeadline() const;
    bool NeedsPresent() const;
    // When the pending frame may be presented (kNever: nothing to present).
    Nanoseconds PresentDeadline() const;
    void PresentIfDue();
    void PresentNow();
    void ComposeArea(Rect area);
    Control* HitTest(int x, int y) const;
    void DispatchKey(Key key);
    // The body of Run, RunUntil and RunModal: runs until `stop`, Quit() or the host time `until`.
    void RunLoop(const std::function<bool()>& stop, Nanoseconds until);
    bool IsLoaded(const Window* window) const;
    bool IsLive(const Control* control) const;
    Window* FrontWindow() const;

    Host& m_host;
    FontCache m_fonts;
    std::vector<Window*> m_windows;
    std::vector<Window*> m_modalStack;
    std::vector<Timer*> m_timers;
    Surface m_frame;
    // Parts of m_frame to compose again: a short list of rectangles, or the whole frame.
    std::vector<Rect> m_dirty;
    bool m_wholeDirty = true;
    // The bounds of what was composed since the last present.
    Rect m_unpresented;
    Nanoseconds m_lastPresent = 0;
    Nanoseconds m_wakeBy = kNever;
    bool m_presentedOnce = false;
    Control* m_pressed = nullptr;
    std::uint64_t m_presses = 0;
    std::uint64_t m_gestureFirstPress = 0; // the number of the first press of the latest gesture
    Nanoseconds m_lastPressTime = 0;
    int m_lastPressX = 0;
    int m_lastPressY = 0;
    bool m_quitting = false;
    bool m_soundOn = true;
};

} // namespace velmora
