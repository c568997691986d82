#pragma once
// A modal message box of the toolkit: a titled window with a text and OK, or Yes and No,
// centred in the game area, no icon. Shown through EventLoop::ShowMessageBox, which first asks
// the host for a scripted answer (tests) and otherwise runs it modal; every window's timers
// keep running while it is open. Enter answers Yes or OK, Escape No (or OK, the only answer).
// The box always fits the screen with its buttons: lines too wide are broken, and a text too long
// for the screen's height is cut after the last line that fits, which ends in "...". Each line
// is drawn whole, descenders and underscores included.

#include "platform/CommandButton.h"
#include "platform/Host.h"
#include "platform/Label.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace velmora {

class MessageBox : public Window {
public:
    MessageBox(EventLoop& loop, const MessageBoxRequest& request);
    ~MessageBox() override;

    MessageBoxResult Result() const { return m_result; }
    // Clicks the button that gives `result` (tests); std::logic_error when the box has none.
    void Answer(MessageBoxResult result);

private:
    std::vector<std::unique_ptr<Label>> m_lines;
    std::vector<std::unique_ptr<CommandButton>> m_buttons;
    std::vector<MessageBoxResult> m_results; // what each button answers
    MessageBoxResult m_result = MessageBoxResult::Ok;
};

} // namespace velmora
