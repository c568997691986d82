#include "platform/EventLoop.h"

#include "platform/MessageBox.h"
#include "platform/PictureBox.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora {

namespace {

template<typename T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

void ExposeTree(Control& control)
{
    if (auto* box = dynamic_cast<PictureBox*>(&control))
        box->Exposed();
    for (Control* child : control.Children())
        ExposeTree(*child);
}

bool TreeHolds(const Control& root, const Control* control)
{
    if (&root == control)
        return true;
    for (const Control* child : root.Children()) {
        if (TreeHolds(*child, control))
            return true;
    }
    return false;
}

} // namespace

EventLoop::EventLoop(Host& host, std::filesystem::path fontDir) : m_host(host), m_fonts(std::move(fontDir)) { }

EventLoop::~EventLoop() = default;

void EventLoop::DoEvents()
{
    // Taken before anything is dispatched, so loops nested in a handler never see it.
    const Nanoseconds wakeBy = std::exchange(m_wakeBy, kNever);
    if (DoPendingEvents())
        return;

    // A caller that named its next deadline is woken then (or by input, a timer or a present
    // due sooner) rather than every kYieldWait: a spin's poll wakes once per tick.
    const Nanoseconds wait = wakeBy != kNever ? wakeBy : m_host.Now() + kYieldWait;
    const Nanoseconds deadline = std::min({ NextTimerDeadline(), PresentDeadline(), wait });
    if (auto event = m_host.WaitEvent(deadline))
        Dispatch(*event);
    PresentIfDue();
}

void EventLoop::WakeNextYieldBy(Nanoseconds at) { m_wakeBy = at; }

bool EventLoop::DoPendingEvents()
{
    bool worked = false;
    while (auto event = m_host.WaitEvent(m_host.Now())) {
        Dispatch(*event);
        worked = true;
    }
    if (FireDueTimers())
        worked = true;
    PresentIfDue();
    return worked;
}

void EventLoop::Run()
{
    RunLoop([this] { return m_windows.empty(); }, kNever);
}

bool EventLoop::RunUntil(const std::function<bool()>& done, Nanoseconds until)
{
    RunLoop([&] { return done() || m_windows.empty(); }, until);
    const bool finished = done();
    if (NeedsPresent())
        PresentNow();
    return finished;
}

void EventLoop::RunModal(Window& window)
{
    const auto alive = window.m_alive;
    window.m_modal = true;
    m_modalStack.push_back(&window);
    window.Show();
    if (m_pressed && !TreeHolds(window, m_pressed)) {
        m_pressed->OnPressedChanged(false);
        m_pressed = nullptr;
    }
    RunLoop([&] { return !*alive || !window.Loaded() || !window.Visible(); }, kNever);
    if (*alive) {
        std::erase(m_modalStack, &window);
        window.m_modal = false;
    }
}

void EventLoop::RunLoop(const std::function<bool()>& stop, Nanoseconds until)
{
    auto finished = [&] { return m_quitting || stop(); };
    while (!finished()) {
        bool worked = false;
        bool stopped = false;
        while (auto event = m_host.WaitEvent(m_host.Now())) {
            Dispatch(*event);
            worked = true;
            if (finished()) {
                stopped = true;
                break;
            }
        }
        if (!stopped && FireDueTimers(&stop))
            worked = true;
        PresentIfDue();
        if (worked || finished())
            continue;

        const Nanoseconds now = m_host.Now();
        if (now >= until)
            return;
        // A pending present is waited for like a timer, so the last change of a burst is shown.
        const Nanoseconds deadline = std::min({ NextTimerDeadline(), PresentDeadline(), until });
        if (auto event = m_host.WaitEvent(deadline)) {
            Dispatch(*event);
            PresentIfDue();
            continue;
        }
        // Nothing can ever happen: no timer runs and the host has nothing left to deliver
        // (the headless host once its script is used up). Returning beats hanging.
        if (deadline == kNever && m_host.Now() == now)
            return;
    }
}

void EventLoop::Quit() { m_quitting = true; }

MessageBoxResult EventLoop::ShowMessageBox(const std::string& title, const std::string& text, MessageBoxButtons buttons)
{
    const MessageBoxRequest request { title, text, buttons };
    if (auto answer = m_host.AnswerMessageBox(request))
        return *answer;
    MessageBox box(*this, request);
    RunModal(box);
    return box.Result();
}

void EventLoop::Invalidate(Rect area)
{
    if (m_wholeDirty)
        return;
    area = Intersect(area, { 0, 0, m_host.ScreenWidth(), m_host.ScreenHeight() });
    if (area.IsEmpty())
        return;
    // Rectangles that overlap or touch are joined when the join covers no more than the two did
    // (an area marked again, a strip next to a strip); others stay apart, up to a few.
    auto size = [](Rect r) { return (long long)r.w * r.h; };
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = m_dirty.begin(); it != m_dirty.end(); ++it) {
            const Rect both = Union(*it, area);
            if (size(both) <= size(*it) + size(area)) {
                area = both;
                m_dirty.erase(it);
                joined = true;
                break;
            }
        }
    }
    constexpr std::size_t kMaxDirtyRects = 8;
    if (m_dirty.size() >= kMaxDirtyRects) {
        for (const Rect& r : m_dirty)
            area = Union(area, r);
        m_dirty.clear();
    }
    m_dirty.push_back(area);
}

const Surface& EventLoop::ComposeFrame()
{
    const int width = m_host.ScreenWidth();
    const int height = m_host.ScreenHeight();
    const Rect screen { 0, 0, width, height };
    if (m_frame.Width() != width || m_frame.Height() != height) {
        m_frame.Resize(width, height, Rgb(0, 0, 0));
        m_wholeDirty = true;
    }
    if (m_wholeDirty) {
        m_dirty.assign(1, screen);
        m_wholeDirty = false;
    }
    // Painting may mark areas again (a handler that draws while painting): those wait for the
    // next compose rather than looping here.
    const std::vector<Rect> areas = std::move(m_dirty);
    m_dirty.clear();
    for (const Rect& area : areas) {
        ComposeArea(area);
        m_unpresented = Union(m_unpresented, area);
    }
    m_frame.ResetClip();
    return m_frame;
}

void EventLoop::ComposeArea(Rect area)
{
    // Windows are opaque (a window fills its whole rectangle before its controls paint): painting
    // starts at the frontmost window that covers the area, and only without one is the area
    // cleared to black first.
    std::size_t first = m_windows.size();
    for (std::size_t i = m_windows.size(); i-- > 0;) {
        if (m_windows[i]->Visible() && Intersect(m_windows[i]->ScreenRect(), area) == area) {
            first = i;
            break;
        }
    }
    m_frame.ResetClip();
    if (first == m_windows.size()) {
        m_frame.FillRect(area, Rgb(0, 0, 0));
        first = 0;
    }
    for (std::size_t i = first; i < m_windows.size(); ++i) {
        if (m_windows[i]->Visible())
            m_windows[i]->Paint(m_frame, area);
    }
}

bool EventLoop::NeedsPresent() const { return m_wholeDirty || !m_dirty.empty() || !m_unpresented.IsEmpty(); }

Nanoseconds EventLoop::PresentDeadline() const
{
    if (!NeedsPresent())
        return kNever;
    return m_presentedOnce ? m_lastPresent + kPresentInterval : 0;
}

void EventLoop::PresentIfDue()
{
    if (NeedsPresent() && m_host.Now() >= PresentDeadline())
        PresentNow();
}

void EventLoop::PresentNow()
{
    ComposeFrame();
    const Rect changed = m_unpresented;
    m_unpresented = {};
    m_lastPresent = m_host.Now();
    m_presentedOnce = true;
    m_host.PresentChanged(m_frame, changed);
}

void EventLoop::AddWindow(Window& window)
{
    if (!Contains(m_windows, &window))
        m_windows.push_back(&window);
    Invalidate();
}

void EventLoop::RemoveWindow(Window& window)
{
    std::erase(m_windows, &window);
    std::erase(m_modalStack, &window);
    Invalidate();
}

void EventLoop::WindowDestroyed(Window& window)
{
    RemoveWindow(window);
    for (Timer* timer : m_timers) {
        if (timer->Owner() == &window)
            timer->DetachOwner();
    }
    if (m_pressed && m_pressed == &window)
        m_pressed = nullptr;
}

void EventLoop::BringToFront(Window& window)
{
    auto it = std::find(m_windows.begin(), m_windows.end(), &window);
    if (it == m_windows.end())
        return;
    m_windows.erase(it);
    m_windows.push_back(&window);
    // Modal windows stay above every other window, the innermost on top.
    for (Window* modal : m_modalStack) {
        auto at = std::find(m_windows.begin(), m_windows.end(), modal);
        if (at != m_windows.end() && modal != &window) {
            m_windows.erase(at);
            m_windows.push_back(modal);
        }
    }
    Invalidate();
}

void EventLoop::AddTimer(Timer& timer)
{
    if (!Contains(m_timers, &timer))
        m_timers.push_back(&timer);
}

void EventLoop::RemoveTimer(Timer& timer) { std::erase(m_timers, &timer); }

Window* EventLoop::ActiveModal() const
{
    for (auto it = m_modalStack.rbegin(); it != m_modalStack.rend(); ++it) {
        if ((*it)->Visible() && IsLoaded(*it))
            return *it;
    }
    return nullptr;
}

bool EventLoop::IsLoaded(const Window* window) const { return Contains(m_windows, window); }

bool EventLoop::IsLive(const Control* control) const
{
    for (const Window* window : m_windows) {
        if (TreeHolds(*window, control))
            return true;
    }
    return false;
}

Window* EventLoop::FrontWindow() const
{
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if ((*it)->Visible())
            return *it;
    }
    return nullptr;
}

bool EventLoop::FireDueTimers(const std::function<bool()>* stop)
{
    bool fired = false;
    // Handlers may create, destroy, enable or disable timers: walk a snapshot and skip any
    // timer that has been removed meanwhile.
    const std::vector<Timer*> snapshot = m_timers;
    for (Timer* timer : snapshot) {
        if (!Contains(m_timers, timer))
            continue;
        if (!timer->Enabled() || timer->Running() || !timer->Owner() || !timer->Owner()->Loaded())
            continue;
        const Nanoseconds now = m_host.Now();
        if (now < timer->Deadline())
            continue;
        timer->Fire(now);
        fired = true;
        if (m_quitting || (stop && (*stop)()))
            break;
    }
    return fired;
}

Nanoseconds EventLoop::NextTimerDeadline() const
{
    Nanoseconds next = kNever;
    for (const Timer* timer : m_timers) {
        if (!timer->Enabled() || timer->Running() || !timer->Owner() || !timer->Owner()->Loaded())
            continue;
        next = std::min(next, timer->Deadline());
    }
    return next;
}

Control* EventLoop::HitTest(int x, int y) const
{
    // A modal window takes all input: a click anywhere else hits nothing.
    if (Window* modal = ActiveModal())
        return modal->HitTest(x, y);
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (Control* hit = (*it)->HitTest(x, y))
            return hit;
    }
    return nullptr;
}

void EventLoop::Dispatch(const InputEvent& event)
{
    switch (event.kind) {
    case InputKind::MouseDown: {
        if (m_pressed && IsLive(m_pressed))
            m_pressed->OnPressedChanged(false);
        m_pressed = nullptr;
        const Nanoseconds now = m_host.Now();
        const bool sameGesture = m_presses > 0 && now - m_lastPressTime <= kGestureInterval
            && std::abs(event.x - m_lastPressX) <= kGestureDistance
            && std::abs(event.y - m_lastPressY) <= kGestureDistance;
        ++m_presses;
        if (!sameGesture)
            m_gestureFirstPress = m_presses;
        m_lastPressTime = now;
        m_lastPressX = event.x;
        m_lastPressY = event.y;
        Control* target = HitTest(event.x, event.y);
        // A press on a disabled control is swallowed: it does not go to the parent.
        if (!target || !target->EnabledOnScreen())
            return;
        // Nor does a press of the gesture that opened the window under it.
        if (const Window* window = target->OwnerWindow(); window && window->OpenedAtPress() >= m_gestureFirstPress)
            return;
        m_pressed = target;
        target->OnPressedChanged(true);
        return;
    }
    case InputKind::MouseUp: {
        Control* pressed = m_pressed;
        m_pressed = nullptr;
        if (!pressed || !IsLive(pressed))
            return;
        pressed->OnPressedChanged(false);
        if (HitTest(event.x, event.y) == pressed && pressed->EnabledOnScreen() && pressed->ShownOnScreen())
            pressed->PerformClick();
        return;
    }
    case InputKind::Expose: {
        const std::vector<Window*> snapshot = m_windows;
        for (Window* window : snapshot) {
            if (!IsLoaded(window))
                continue;
            ExposeTree(*window);
            if (auto handler = window->onPaint)
                handler();
        }
        Invalidate();
        return;
    }
    case InputKind::Activate:
    case InputKind::Deactivate: {
        Window* front = FrontWindow();
        if (!front)
            return;
        auto handler = event.kind == InputKind::Activate ? front->onActivate : front->onDeactivate;
        if (handler)
            handler();
        return;
    }
    case InputKind::KeyDown:
        DispatchKey(event.key);
        return;
    case InputKind::Quit: {
        const std::vector<Window*> snapshot = m_windows;
        for (Window* window : snapshot) {
            if (IsLoaded(window))
                window->Unload();
        }
        return;
    }
    }
}

void EventLoop::DispatchKey(Key key)
{
    // The window that takes the keys is the active one: the modal window, else the front one. A key
    // it has no use for goes nowhere: never to a window behind it.
    Window* active = ActiveModal();
    if (!active)
        active = FrontWindow();
    if (!active)
        return;
    // A copy: the handler may unload or destroy its own window.
    if (auto handler = active->onKey)
        handler(key);
}

bool EventLoop::ClickFromKey(Control& control)
{
    if (!IsLive(&control) || !control.ShownOnScreen() || !control.EnabledOnScreen())
        return false;
    const Rect r = control.ScreenRect();
    if (r.IsEmpty() || HitTest(r.x + r.w / 2, r.y + r.h / 2) != &control)
        return false;
    control.PerformClick();
    return true;
}

void EventLoop::PlaySound(const std::string& fileName, MissingSound missing)
{
    if (m_soundOn)
        m_host.PlaySound(fileName, missing);
}

} // namespace velmora
