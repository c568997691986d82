#include "platform/ProgramEnd.h"

#include "platform/EventLoop.h"

namespace velmora {

ProgramEnd::ProgramEnd(std::string title, std::string text)
    : std::runtime_error(title + ": " + text)
    , m_title(std::move(title))
    , m_text(std::move(text))
{
}

void ProgramEnd::AfterMessage(EventLoop& loop, const std::string& title, const std::string& text)
{
    loop.ShowMessageBox(title, text, MessageBoxButtons::Ok);
    throw ProgramEnd(title, text);
}

} // namespace velmora
