#include "operator/OperatorMenu.h"

#include "operator/PersistentSettings.h"
#include "platform/CommandButton.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/Picture.h"

#include <iostream>
#include <string>

namespace velmora {

namespace {

enum class Pointing { Up, Down };

// Stands in for a missing arrow picture: a blue triangle on the button colour, 30 x 15.
Picture DrawArrow(Pointing pointing)
{
    constexpr int kWidth = 30;
    constexpr int kHeight = 15;
    Surface surface(kWidth, kHeight, Rgb(212, 208, 200));
    for (int row = 1; row < kHeight - 1; ++row) {
        int fromApex = pointing == Pointing::Up ? row - 1 : kHeight - 2 - row;
        int half = fromApex * 11 / (kHeight - 3);
        for (int x = 13 - half; x <= 13 + half; ++x)
            surface.Set(x, row, Rgb(0, 0, 255));
    }
    return Picture(std::move(surface));
}

Picture LoadArrow(const std::filesystem::path& assetFolder, const char* name, Pointing pointing)
{
    auto loaded = Picture::Load(assetFolder / "operator" / name);
    if (loaded)
        return loaded.Value();
    std::cerr << "velmora: " << loaded.ErrorMessage() << "; the operator menu draws its own arrow\n";
    return DrawArrow(pointing);
}

} // namespace

// Declared parents first: members are destroyed in reverse order, so every control leaves its
// parent while the parent still exists.
struct OperatorMenu::Controls {
    explicit Controls(Window& window)
        : gameTypeFrame(&window, "Game Type")
        , gameTypeOptions { OptionButton(&gameTypeFrame, "Credits"), OptionButton(&gameTypeFrame, "Percent") }
        , incrementFrame(&window, "Increment")
        , increment100Option(&incrementFrame, "100")
        , increment1000Option(&incrementFrame, "1000")
        , creditsFrame(&window, "Set Credits to")
        , addCreditsButton(&creditsFrame, "Add Credits")
        , takeOutButton(&creditsFrame, "Take Out Credits")
        , amountLabel(&creditsFrame, "1000")
        , amountUpButton(&creditsFrame, "", ButtonStyle::Graphical)
        , amountDownButton(&creditsFrame, "", ButtonStyle::Graphical)
        , exitButton(&window, "Exit")
    {
    }

    velmora::Frame gameTypeFrame;
    OptionButton gameTypeOptions[2];
    velmora::Frame incrementFrame;
    OptionButton increment100Option;
    OptionButton increment1000Option;
    velmora::Frame creditsFrame;
    CommandButton addCreditsButton;
    CommandButton takeOutButton;
    Label amountLabel;
    CommandButton amountUpButton;
    CommandButton amountDownButton;
    CommandButton exitButton;
};

Result<std::unique_ptr<OperatorMenu>> OperatorMenu::Create(
    EventLoop& loop, MenuClient& client, CreditMeters& meters, const std::filesystem::path& assetFolder)
{
    return std::make_unique<OperatorMenu>(ConstructKey {}, loop, client, meters, assetFolder);
}

OperatorMenu::OperatorMenu(
    ConstructKey, EventLoop& loop, MenuClient& client, CreditMeters& meters, const std::filesystem::path& assetFolder)
    : Window(loop, "Player Menu", WindowFrame::Titled)
    , m_client(client)
    , m_meters(meters)
    , m_controls(std::make_unique<Controls>(*this))
{
    // The window's size is the client area plus whatever title bar and frame the toolkit draws.
    SetSize(kClientWidth, kClientHeight);
    SetSize(kClientWidth + (Width() - ClientWidth()), kClientHeight + (Height() - ClientHeight()));
    Move((kGameAreaWidth - Width()) / 2, (kGameAreaHeight - Height()) / 2);

    Controls& c = *m_controls;
    c.gameTypeFrame.Move(7, 8, 238, 35);
    c.gameTypeOptions[0].Move(25, 17, 71, 14);
    c.gameTypeOptions[1].Move(126, 16, 71, 14);
    c.incrementFrame.Move(6, 44, 239, 37);
    c.increment100Option.Move(27, 15, 54, 15);
    c.increment1000Option.Move(126, 15, 54, 15);
    c.creditsFrame.Move(6, 87, 240, 67);
    c.addCreditsButton.Move(9, 15, 107, 22);
    c.takeOutButton.Move(9, 39, 108, 24);
    c.amountLabel.Move(115, 24, 81, 25);
    c.amountLabel.SetAlignment(Alignment::Right);
    c.amountLabel.SetFont(FontStyle { FontFamily::Sans, 13.5, FontWeight::Bold });
    c.amountUpButton.Move(208, 21, 27, 15);
    c.amountDownButton.Move(208, 41, 27, 15);
    c.exitButton.Move(115, 161, 106, 25);

    c.amountUpButton.SetPicture(LoadArrow(assetFolder, "arrow_up.png", Pointing::Up));
    c.amountDownButton.SetPicture(LoadArrow(assetFolder, "arrow_down.png", Pointing::Down));
    c.amountUpButton.SetBorder(false);
    c.amountDownButton.SetBorder(false);

    c.gameTypeOptions[0].SetValue(true);
    c.increment1000Option.SetValue(true);
    SetAmount(1000);

    c.gameTypeOptions[0].onClick = [this] { SelectGameType(false); };
    c.gameTypeOptions[1].onClick = [this] { SelectGameType(true); };
    c.increment100Option.onClick = [this] { SelectIncrement(100); };
    c.increment1000Option.onClick = [this] { SelectIncrement(1000); };
    c.amountUpButton.onClick = [this] {
        if (m_controls->amountUpButton.EnabledOnScreen())
            SetAmount(SaturatingAdd(m_amount, m_creditIncrement));
    };
    c.amountDownButton.onClick = [this] {
        if (m_controls->amountDownButton.EnabledOnScreen() && m_amount >= m_creditIncrement)
            SetAmount(m_amount - m_creditIncrement);
    };
    c.addCreditsButton.onClick = [this] { AddCredits(); };
    c.takeOutButton.onClick = [this] { TakeOutCredits(); };
    c.exitButton.onClick = [this] { Hide(); };

    Hide();
}

OperatorMenu::~OperatorMenu() = default;

velmora::Frame& OperatorMenu::GameTypeFrame() { return m_controls->gameTypeFrame; }
OptionButton& OperatorMenu::GameTypeOption(int index) { return m_controls->gameTypeOptions[index == 0 ? 0 : 1]; }
velmora::Frame& OperatorMenu::IncrementFrame() { return m_controls->incrementFrame; }
OptionButton& OperatorMenu::IncrementOption(int index)
{
    return index == 1 ? m_controls->increment100Option : m_controls->increment1000Option;
}
velmora::Frame& OperatorMenu::CreditsFrame() { return m_controls->creditsFrame; }
CommandButton& OperatorMenu::AddCreditsButton() { return m_controls->addCreditsButton; }
CommandButton& OperatorMenu::TakeOutButton() { return m_controls->takeOutButton; }
Label& OperatorMenu::AmountLabel() { return m_controls->amountLabel; }
CommandButton& OperatorMenu::AmountUpButton() { return m_controls->amountUpButton; }
CommandButton& OperatorMenu::AmountDownButton() { return m_controls->amountDownButton; }
CommandButton& OperatorMenu::ExitButton() { return m_controls->exitButton; }

std::int64_t OperatorMenu::Credits() { return m_client.State().credits; }
std::int64_t OperatorMenu::PendingWin() { return m_client.State().lastWin; }

void OperatorMenu::SetAmount(std::int64_t amount)
{
    m_amount = amount;
    m_controls->amountLabel.SetCaption(std::to_string(amount));
}

void OperatorMenu::SelectGameType(bool percent)
{
    const bool wasPercent = m_client.State().PercentMode;
    // Selecting the active type again would only clear the figures.
    if (percent != wasPercent) {
        if (!m_client.CreditsSettled()) {
            m_controls->gameTypeOptions[wasPercent ? 1 : 0].SetValue(true);
            return;
        }
        // The switch clears the figures, so the player's credits leave through the meters first.
        if (percent && (Credits() != 0 || PendingWin() != 0))
            PayOut();
        m_client.SetGameType(percent);
    }
    m_controls->creditsFrame.SetEnabled(!percent);
    m_controls->incrementFrame.SetEnabled(!percent);
}

void OperatorMenu::SelectIncrement(std::int64_t increment)
{
    Controls& c = *m_controls;
    if (c.incrementFrame.EnabledOnScreen())
        m_creditIncrement = increment;
    // A disabled choice changes nothing, its selection mark included.
    (m_creditIncrement == 100 ? c.increment100Option : c.increment1000Option).SetValue(true);
}

void OperatorMenu::AddCredits()
{
    if (!m_controls->addCreditsButton.EnabledOnScreen())
        return;
    m_client.State().credits = SaturatingAdd(Credits(), m_amount);
    m_meters.AddToCreditsIn(m_amount);
    m_client.RefreshFigures();
}

void OperatorMenu::TakeOutCredits()
{
    if (!m_controls->takeOutButton.EnabledOnScreen() || m_client.WinBeingGambled())
        return;
    const std::int64_t total = SaturatingAdd(PendingWin(), Credits());
    MessageBoxResult answer = GetLoop().ShowMessageBox(
        "Velmora", "taking out Credits to the amount of " + std::to_string(total), MessageBoxButtons::YesNo);
    // Timers ran while the question was open: a gamble may have begun meanwhile.
    if (answer != MessageBoxResult::Yes || m_client.WinBeingGambled() || m_client.State().PercentMode)
        return;
    PayOut();
}

void OperatorMenu::PayOut()
{
    m_meters.AddToCreditsOut(SaturatingAdd(PendingWin(), Credits()));
    m_meters.AddToCreditsWon(PendingWin());
    GameState& state = m_client.State();
    state.credits = 0;
    state.lastWin = 0;
    m_client.WithdrawDoubleUpOffer();
    m_client.RefreshFigures();
}

} // namespace velmora
