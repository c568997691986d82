/*
 * Ends the program by throwing, once the player has closed a message box.
 */
#include "platform/ProgramEnd.h"

#include "platform/EventLoop.h"

namespace velmora {

// The base is initialised first, so it joins both strings before they are moved from.
ProgramEnd::ProgramEnd(std::string title, std::string text, int exitStatus)
    : std::runtime_error(title + ": " + text)
    , m_title(std::move(title))
    , m_text(std::move(text))
    , m_exitStatus(exitStatus)
{
}

void ProgramEnd::AfterMessage(EventLoop& loop, const std::string& title, const std::string& text, int exitStatus)
{
    loop.ShowMessageBox(title, text, MessageBoxButtons::Ok);
    throw ProgramEnd(title, text, exitStatus);
}

} // namespace velmora
