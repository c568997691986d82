#include "platform/MessageBox.h"

#include "platform/EventLoop.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMinimumClientWidth = 160;

struct ButtonDesign {
    const char* caption;
    MessageBoxResult result;
};

} // namespace

MessageBox::MessageBox(EventLoop& loop, const MessageBoxRequest& request)
    : Window(loop, request.title, WindowFrame::Titled)
{
    SetBackColor(kFace);
    m_result = request.buttons == MessageBoxButtons::YesNo ? MessageBoxResult::No : MessageBoxResult::Ok;

    const FontStyle textFont {};
    const Font* font = FontFor(textFont);
    const int screenWidth = loop.GetHost().ScreenWidth();
    const int screenHeight = loop.GetHost().ScreenHeight();
    // Without the font the box is still usable: its size is estimated from the text length.
    const std::vector<std::string> lines
        = WrapLines(SplitLines(request.text), font, std::max(screenWidth - 2 * kBorder - 2 * kMargin, 1));
    const int lineHeight = font ? font->LineHeight() : 13;
    int textWidth = 0;
    for (std::string_view line : lines)
        textWidth = std::max(textWidth, font ? font->Measure(line).width : int(line.size()) * 6);
    const int textHeight = int(lines.size()) * lineHeight;

    std::vector<ButtonDesign> buttonDesigns;
    if (request.buttons == MessageBoxButtons::YesNo)
        buttonDesigns = { { "&Yes", MessageBoxResult::Yes }, { "&No", MessageBoxResult::No } };
    else
        buttonDesigns = { { "OK", MessageBoxResult::Ok } };
    const int buttonsWidth = int(buttonDesigns.size()) * kButtonWidth + (int(buttonDesigns.size()) - 1) * kButtonGap;

    const Font* titleFont = FontFor({ FontFamily::Sans, 8.25, FontWeight::Bold });
    const int titleWidth = titleFont ? titleFont->Measure(request.title).width + 2 * kMargin : 0;
    const int clientWidth
        = std::min(std::max({ textWidth + 2 * kMargin, buttonsWidth + 2 * kMargin, titleWidth, kMinimumClientWidth }),
            screenWidth - 2 * kBorder);
    const int clientHeight = kMargin + textHeight + 14 + kButtonHeight + kMargin;
    const int width = clientWidth + 2 * kBorder;
    const int height = clientHeight + 2 * kBorder + kTitleHeight + kTitleGap;
    Move((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto label = std::make_unique<Label>(this, lines[i]);
        label->SetBackColor(kFace);
        label->Move(kMargin, kMargin + int(i) * lineHeight, clientWidth - 2 * kMargin, lineHeight);
        m_lines.push_back(std::move(label));
    }

    int x = (clientWidth - buttonsWidth) / 2;
    const int y = kMargin + textHeight + 14;
    for (const ButtonDesign& buttonDesign : buttonDesigns) {
        // "&Yes" marks the access key on the old desktop; the key letter is not underlined here.
        std::string caption = buttonDesign.caption;
        std::erase(caption, '&');
        auto button = std::make_unique<CommandButton>(this, caption);
        button->Move(x, y, kButtonWidth, kButtonHeight);
        const MessageBoxResult result = buttonDesign.result;
        button->onClick = [this, result] {
            m_result = result;
            Hide();
        };
        m_buttons.push_back(std::move(button));
        m_results.push_back(result);
        x += kButtonWidth + kButtonGap;
    }

    // Enter answers Yes (or OK); Escape answers No, or closes a box that only says OK.
    onKey = [this](Key key) {
        MessageBoxResult wanted = MessageBoxResult::Ok;
        if (key == Key::Enter)
            wanted = m_results.front();
        else if (key == Key::Escape)
            wanted = m_results.back();
        else
            return false;
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            if (m_results[i] == wanted)
                return GetLoop().ClickFromKey(*m_buttons[i]);
        }
        return false;
    };
}

MessageBox::~MessageBox() = default;

void MessageBox::Answer(MessageBoxResult result)
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_results[i] == result) {
            m_buttons[i]->PerformClick();
            return;
        }
    }
    throw std::logic_error("the message box \"" + Caption() + "\" has no button for that answer");
}

} // namespace velmora
