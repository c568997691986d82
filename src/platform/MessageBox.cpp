#include "platform/MessageBox.h"

#include "platform/EventLoop.h"

#include <algorithm>
#include <functional>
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
constexpr int kTextToButtons = 14;

struct ButtonDesign {
    const char* caption;
    MessageBoxResult result;
};

using TextWidth = std::function<int(std::string_view)>;

// Ends a line that the text goes on after with "...", within `widest` pixels.
void MarkCut(std::string& line, const TextWidth& width, int widest)
{
    while (!line.empty() && width(line + "...") > widest)
        line.erase(Control::CharacterStart(line, line.size() - 1));
    line += "...";
}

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
    const TextWidth width
        = [font](std::string_view text) { return font ? font->Measure(text).width : int(text.size()) * 6; };
    const int lineHeight = font ? font->LineHeight() : 13;
    // A line's label is as tall as its ink (an underscore or a descender may reach below the line
    // height) and lies over the next line's top: the labels are transparent, so none paints
    // over the line above.
    const auto labelHeight
        = [&](std::string_view line) { return font ? std::max(lineHeight, font->Measure(line).height) : lineHeight; };
    const int frameHeight = 2 * kBorder + kTitleHeight + kTitleGap;
    const int besideText = kMargin + kTextToButtons + kButtonHeight + kMargin;
    const int widest = std::max(screenWidth - 2 * kBorder - 2 * kMargin, 1);
    // The box fits the screen with its buttons: a text too long for it is cut, and says so.
    const int textRoom = std::max(screenHeight - frameHeight - besideText, lineHeight);
    const std::size_t mostLines = std::size_t(std::max(textRoom / lineHeight, 1));
    std::vector<std::string> lines = WrapLines(SplitLines(request.text), font, widest, mostLines + 1);
    bool cut = lines.size() > mostLines;
    lines.resize(std::min(lines.size(), mostLines));
    const auto heightOf
        = [&] { return lines.empty() ? 0 : int(lines.size() - 1) * lineHeight + labelHeight(lines.back()); };
    while (lines.size() > 1 && heightOf() > textRoom) {
        lines.pop_back();
        cut = true;
    }
    if (cut && !lines.empty())
        MarkCut(lines.back(), width, widest);
    int textWidth = 0;
    for (std::string_view line : lines)
        textWidth = std::max(textWidth, width(line));
    const int textHeight = heightOf();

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
    const int clientHeight = textHeight + besideText;
    const int boxWidth = clientWidth + 2 * kBorder;
    const int boxHeight = clientHeight + frameHeight;
    Move((screenWidth - boxWidth) / 2, std::max((screenHeight - boxHeight) / 2, 0), boxWidth, boxHeight);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto label = std::make_unique<Label>(this, lines[i]);
        label->SetBackColor(kFace);
        label->SetTransparent(true);
        label->Move(kMargin, kMargin + int(i) * lineHeight, clientWidth - 2 * kMargin, labelHeight(lines[i]));
        m_lines.push_back(std::move(label));
    }

    int x = (clientWidth - buttonsWidth) / 2;
    const int y = kMargin + textHeight + kTextToButtons;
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
