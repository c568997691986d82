#pragma once
// A host that passes every call on to another one: the base of hosts that watch or measure what
// the game does with the real host and override only the calls they look at. A call added to
// Host is passed on here, once.

#include "platform/Host.h"

namespace velmora {

class ForwardingHost : public Host {
public:
    explicit ForwardingHost(Host& inner) : m_inner(inner) { }

    Nanoseconds Now() override { return m_inner.Now(); }
    std::int64_t SecondsSince1970() override { return m_inner.SecondsSince1970(); }
    std::optional<InputEvent> WaitEvent(Nanoseconds deadline) override { return m_inner.WaitEvent(deadline); }
    void Present(const Surface& frame) override { m_inner.Present(frame); }
    void PresentChanged(const Surface& frame, Rect changed) override { m_inner.PresentChanged(frame, changed); }
    int ScreenWidth() const override { return m_inner.ScreenWidth(); }
    int ScreenHeight() const override { return m_inner.ScreenHeight(); }
    void SetBorderColour(Pixel colour) override { m_inner.SetBorderColour(colour); }
    void PlaySound(const std::string& fileName, MissingSound missing) override { m_inner.PlaySound(fileName, missing); }
    std::optional<MessageBoxResult> AnswerMessageBox(const MessageBoxRequest& request) override
    {
        return m_inner.AnswerMessageBox(request);
    }

private:
    Host& m_inner;
};

} // namespace velmora
