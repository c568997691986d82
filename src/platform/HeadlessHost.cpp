/*
 * Runs the game without a screen or a real clock, on a scripted queue of events and message box
 * answers. WaitEvent moves the simulated time straight to the next event or the deadline, so
 * waiting takes no real time. Presented frames, sounds and answered boxes are recorded, the latter
 * two stamped with that time.
 */
#include "platform/HeadlessHost.h"

#include "platform/Picture.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

HeadlessHost::HeadlessHost(int screenWidth, int screenHeight) : m_width(screenWidth), m_height(screenHeight) { }

std::optional<InputEvent> HeadlessHost::WaitEvent(Nanoseconds deadline)
{
    if (!m_events.empty() && m_events.front().at <= deadline) {
        const Scheduled next = m_events.front();
        m_events.pop_front();
        // An event posted for a time already past is delivered late; the clock never runs
        // backwards.
        m_now = std::max(m_now, next.at);
        return next.event;
    }
    // This must come before the clock moves, or an endless wait would push the time to kNever.
    if (deadline == kNever)
        return std::nullopt; // nothing will ever come: the loop decides what to do
    m_now = std::max(m_now, deadline);
    return std::nullopt;
}

void HeadlessHost::Present(const Surface& frame)
{
    m_lastFrame = frame;
    m_lastFrame.ResetClip();
    m_lastChanged = { 0, 0, frame.Width(), frame.Height() };
    ++m_framesPresented;
}

void HeadlessHost::PresentChanged(const Surface& frame, Rect changed)
{
    // A partial update needs a previous frame of the same size to build on; otherwise the whole
    // frame is taken, and Present does the counting.
    if (m_lastFrame.Width() != frame.Width() || m_lastFrame.Height() != frame.Height()) {
        Present(frame);
        return;
    }
    m_lastFrame.Blit(frame, changed, changed.x, changed.y);
    // Recorded as clipped to the frame: a change at x 100, 50 wide, on a frame 120 wide is kept as
    // 20 wide.
    m_lastChanged = Intersect(changed, { 0, 0, frame.Width(), frame.Height() });
    ++m_framesPresented;
}

void HeadlessHost::PlaySound(const std::string& fileName, MissingSound missing)
{
    m_sounds.push_back({ m_now, fileName, missing });
}

std::optional<MessageBoxResult> HeadlessHost::AnswerMessageBox(const MessageBoxRequest& request)
{
    if (m_answers.empty())
        throw std::logic_error("unexpected message box \"" + request.title + "\": " + request.text);
    // An empty entry, queued by ScriptToolkitBox, leaves the box unanswered here: the caller gets
    // nothing, while the record holds Ok with its last field set to true.
    if (!m_answers.front()) {
        m_answers.pop_front();
        m_boxes.push_back({ m_now, request, MessageBoxResult::Ok, true });
        return std::nullopt;
    }
    const MessageBoxResult answer = *m_answers.front();
    const bool fits
        = request.buttons == MessageBoxButtons::YesNo ? answer != MessageBoxResult::Ok : answer == MessageBoxResult::Ok;
    // A misfit throws before the answer is popped or the box recorded, so both lists stay as they
    // were.
    if (!fits)
        throw std::logic_error("the scripted answer does not fit the buttons of the message box \"" + request.title
            + "\": " + request.text);
    m_answers.pop_front();
    m_boxes.push_back({ m_now, request, answer });
    return answer;
}

// Keeps the queue sorted by time, which WaitEvent relies on when it looks only at the front.
void HeadlessHost::PostEvent(Nanoseconds at, InputEvent event)
{
    // After every event already scheduled for the same time, so a click's press comes first.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), at,
        [](Nanoseconds time, const Scheduled& scheduled) { return time < scheduled.at; });
    m_events.insert(it, { at, event });
}

void HeadlessHost::Click(Nanoseconds at, int x, int y)
{
    PostEvent(at, { InputKind::MouseDown, x, y });
    PostEvent(at, { InputKind::MouseUp, x, y });
}

void HeadlessHost::PressKey(Nanoseconds at, Key key) { PostEvent(at, { InputKind::KeyDown, 0, 0, key }); }

void HeadlessHost::ScriptAnswer(MessageBoxResult answer) { m_answers.emplace_back(answer); }

void HeadlessHost::ScriptToolkitBox() { m_answers.emplace_back(); }

bool HeadlessHost::SaveFrame(const std::filesystem::path& path) const { return SavePng(m_lastFrame, path); }

} // namespace velmora
