#pragma once
// A host without a screen: a virtual clock that moves only when the loop waits, scripted input
// at given virtual times, a record of every sound and message box, and the last frame. Like a
// real screen it keeps what it was shown: a changed-part present updates only that part.

#include "platform/Host.h"

#include <deque>
#include <filesystem>
#include <vector>

namespace velmora {

struct PlayedSound {
    Nanoseconds time = 0;
    std::string fileName;
    MissingSound missing = MissingSound::PlayDefault;
};

struct ShownMessageBox {
    Nanoseconds time = 0;
    MessageBoxRequest request;
    MessageBoxResult answer = MessageBoxResult::Ok;
    bool shownByToolkit = false; // shown as a window of the toolkit and answered by input (no answer here)
};

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(int screenWidth = kGameAreaWidth, int screenHeight = kGameAreaHeight);

    Nanoseconds Now() override { return m_now; }
    // A fixed time of day (kWallClockStart until set) moved on by the virtual clock.
    std::int64_t SecondsSince1970() override { return m_wallClockStart + m_now / 1'000'000'000; }
    static constexpr std::int64_t kWallClockStart = 1'767'225'600; // 2026-01-01 00:00 UTC
    std::optional<InputEvent> WaitEvent(Nanoseconds deadline) override;
    void Present(const Surface& frame) override;
    void PresentChanged(const Surface& frame, Rect changed) override;
    int ScreenWidth() const override { return m_width; }
    int ScreenHeight() const override { return m_height; }
    void PlaySound(const std::string& fileName, MissingSound missing) override;
    // Takes the next scripted answer; a box with no scripted answer throws std::logic_error,
    // so a test that did not expect a message box fails loudly. A box scripted to be shown by the
    // toolkit gets no answer here.
    std::optional<MessageBoxResult> AnswerMessageBox(const MessageBoxRequest&) override;

    // Scripting.
    void PostEvent(Nanoseconds at, InputEvent event);  // delivered once the clock reaches `at`
    void Click(Nanoseconds at, int x, int y);          // MouseDown and MouseUp at `at`
    void PressKey(Nanoseconds at, Key key);            // KeyDown at `at`
    void ScriptAnswer(MessageBoxResult answer);        // answers the next message box
    void ScriptToolkitBox();                           // the next one shows, to be answered by input
    void AdvanceClock(Nanoseconds by) { m_now += by; } // as if time passed outside the loop
    // The time of day at virtual time 0.
    void SetWallClockStart(std::int64_t secondsSince1970) { m_wallClockStart = secondsSince1970; }

    // Records.
    const std::vector<PlayedSound>& Sounds() const { return m_sounds; }
    const std::vector<ShownMessageBox>& MessageBoxes() const { return m_boxes; }
    const Surface& LastFrame() const { return m_lastFrame; }
    int FramesPresented() const { return m_framesPresented; }
    // The part the last present changed (the whole frame for a full present).
    Rect LastChanged() const { return m_lastChanged; }
    bool SaveFrame(const std::filesystem::path& path) const;

private:
    std::int64_t m_wallClockStart = kWallClockStart;
    struct Scheduled {
        Nanoseconds at;
        InputEvent event;
    };
    int m_width;
    int m_height;
    Nanoseconds m_now = 0;
    std::deque<Scheduled> m_events;                        // kept sorted by time
    std::deque<std::optional<MessageBoxResult>> m_answers; // nothing: shown by the toolkit
    std::vector<PlayedSound> m_sounds;
    std::vector<ShownMessageBox> m_boxes;
    Surface m_lastFrame;
    Rect m_lastChanged;
    int m_framesPresented = 0;
};

} // namespace velmora
