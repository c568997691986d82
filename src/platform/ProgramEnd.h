#pragma once
// How the game ends itself on a condition it never produces in play (a reel asked for a window
// cell that does not exist, an unknown free-games display request): the player sees a message
// box, and once it is closed the program ends. The ending is an exception that main() catches,
// so destructors still run and settings already written stay written. It needs nothing but the
// event loop's message box, so it sits in the platform and every layer above can end the program.

#include <stdexcept>
#include <string>

namespace velmora {

class EventLoop;

class ProgramEnd : public std::runtime_error {
public:
    // `exitStatus` is the program's: 0 for an ending the game chose, other for a failure.
    ProgramEnd(std::string title, std::string text, int exitStatus = 0);

    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }
    int ExitStatus() const { return m_exitStatus; }

    // Shows `text` under `title` with an OK button, waits for it to be closed, then throws.
    [[noreturn]] static void AfterMessage(
        EventLoop& loop, const std::string& title, const std::string& text, int exitStatus = 0);

private:
    std::string m_title;
    std::string m_text;
    int m_exitStatus;
};

} // namespace velmora
