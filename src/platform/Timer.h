#pragma once
// A window timer: owned by its window, dies with it. Fires its handler every `interval`
// milliseconds while enabled (see EventLoop for the exact timing rules).

#include "platform/Host.h"

#include <functional>
#include <memory>

namespace velmora {

class EventLoop;
class Window;

class Timer {
public:
    Timer(Window& owner, int intervalMs, std::function<void()> handler, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return m_enabled; }
    // Enabling a disabled timer starts its interval from now; enabling an enabled one changes nothing.
    void SetEnabled(bool enabled);
    int Interval() const { return m_intervalMs; }
    void SetInterval(int intervalMs);
    void SetHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    // Used by the event loop.
    Nanoseconds Deadline() const;
    bool Running() const { return m_running; }
    // Runs the handler with the timer marked running; the next deadline counts from `now`.
    // The timer (and its window) may be destroyed by its own handler.
    void Fire(Nanoseconds now);
    // The window the timer belongs to; nullptr once that window is destroyed (then it never fires).
    Window* Owner() const { return m_owner; }
    void DetachOwner() { m_owner = nullptr; }

private:
    EventLoop& m_loop;
    Window* m_owner;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_intervalMs;
    std::function<void()> m_handler;
    bool m_enabled = false;
    bool m_running = false;
    Nanoseconds m_last = 0;
};

} // namespace velmora
