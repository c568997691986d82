/*
 * Builds the operator's menu window and turns its clicks and keys into calls on the machine:
 * credits put on or paid out, the game type, the sound, the window of last games. The constructor
 * lays out the controls once and attaches their handlers; afterwards the window is only shown and
 * hidden, and Open refreshes what may have changed in between. A payout waits for a question
 * during which timers run, so the handlers test the machine's state again after the answer. The
 * menu itself holds only the amount to add and its step; the credits stay in the machine.
 */
#include "operator/OperatorMenu.h"

#include "game/PersistentSettings.h"
#include "game/RealisedReturn.h"
#include "operator/ExactReturnTable.h"
#include "operator/LastGamesWindow.h"
#include "platform/CommandButton.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/Picture.h"
#include "platform/Stderr.h"

#include <algorithm>
#include <cstdio>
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
        // Rows 1 to 13 are drawn, which leaves a margin above and below. Pointing up, row 1 is the
        // apex (distance 0, the single pixel at x 13) and row 13 the base: distance 12 gives half
        // = 12 * 11 / 12 = 11, so x runs from 2 to 24, inside the 30 pixels. Pointing down, the
        // distance runs the other way, from 12 in row 1 to 0 in row 13.
        int fromApex = pointing == Pointing::Up ? row - 1 : kHeight - 2 - row;
        int half = fromApex * 11 / (kHeight - 3);
        for (int x = 13 - half; x <= 13 + half; ++x)
            surface.Set(x, row, Rgb(0, 0, 255));
    }
    return Picture(std::move(surface));
}

// A picture that fails to load costs only a line on stderr: the caller gets an arrow either way
// and has no error to handle.
Picture LoadArrow(const std::filesystem::path& assetFolder, const char* name, Pointing pointing)
{
    auto loaded = Picture::Load(assetFolder / "operator" / name);
    if (loaded)
        return loaded.Value();
    SayOnStderr(loaded.ErrorMessage() + "; the operator menu draws its own arrow");
    return DrawArrow(pointing);
}

} // namespace

// Declared parents first: members are destroyed in reverse order, so every control leaves its
// parent while the parent still exists.
struct OperatorMenu::Controls {
    // Members are built in the order of their declaration below, not of this list, and the
    // controls inside a frame take its address as their parent. A frame must therefore stay
    // declared before its controls.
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
        , soundFrame(&window, "Sound")
        , soundOnOption(&soundFrame, "On")
        , soundOffOption(&soundFrame, "Off")
        , returnFrame(&window, "Return of the base game")
        , realisedReturnLabel(&returnFrame)
        , returnLimitsLabel(&returnFrame)
        , shortfallLabel(&window)
        , exitButton(&window, "Exit")
        , lastGamesButton(&window, "Last Games")
    {
    }

    velmora::Frame gameTypeFrame;
    // The index carries the meaning: 0 is Credits and 1 is Percent, which the click handlers,
    // GameTypeOption and SelectGameType count on.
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
    velmora::Frame soundFrame;
    OptionButton soundOnOption;
    OptionButton soundOffOption;
    velmora::Frame returnFrame;
    Label realisedReturnLabel;
    Label returnLimitsLabel;
    // Its parent is the window itself, not the credits frame, which the Percent type disables.
    Label shortfallLabel;
    CommandButton exitButton;
    CommandButton lastGamesButton;
};

Result<std::unique_ptr<OperatorMenu>> OperatorMenu::Create(EventLoop& loop, Machine& machine,
    const std::filesystem::path& assetFolder, const SymbolPictures& symbols, SoundSwitch* sound)
{
    // No error is returned from here, as an arrow picture that is missing is replaced by a drawn
    // one.
    return std::make_unique<OperatorMenu>(ConstructKey {}, loop, machine, assetFolder, symbols, sound);
}

OperatorMenu::OperatorMenu(ConstructKey, EventLoop& loop, Machine& machine, const std::filesystem::path& assetFolder,
    const SymbolPictures& symbols, SoundSwitch* sound)
    : Window(loop, "Player Menu", WindowFrame::Titled)
    , m_machine(machine)
    , m_sound(sound)
    , m_controls(std::make_unique<Controls>(*this))
    , m_symbols(symbols)
{
    // The window's size is the client area plus whatever title bar and frame the toolkit draws.
    SetSize(kClientWidth, kClientHeight);
    // The first call only serves to measure: what Width() has over ClientWidth() is the frame. If
    // that were 6 pixels, the outer width would become 252 + 6 = 258 and leave the full 252 to the
    // controls.
    SetSize(kClientWidth + (Width() - ClientWidth()), kClientHeight + (Height() - ClientHeight()));
    // Centred as it was before the return of the base game was shown at its foot, so that every
    // other control stands where it always stood (the question of Take Out Credits opens with its
    // Yes under the button, which a double click must not answer).
    Move((kGameAreaWidth - Width()) / 2, (kGameAreaHeight - Height() + kReturnRowsHeight) / 2);

    // Controls inside a frame are placed relative to that frame: the up arrow at 208, 21 in the
    // credits frame at 6, 87 stands at 214, 108 in the client area. Moving a frame takes its
    // controls along.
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
    // Right-aligned against the arrows, clear of the Add Credits button's right edge.
    c.amountLabel.Move(122, 24, 80, 25);
    c.amountLabel.SetAlignment(Alignment::Right);
    c.amountLabel.SetFont(FontStyle { FontFamily::Sans, 13.5, FontWeight::Bold });
    c.amountLabel.SetFitting(TextFitting::ShrinkToFit);
    c.amountUpButton.Move(208, 21, 27, 15);
    c.amountDownButton.Move(208, 41, 27, 15);
    c.soundFrame.Move(6, 158, 240, 35);
    c.soundOnOption.Move(27, 15, 54, 15);
    c.soundOffOption.Move(126, 15, 54, 15);
    c.returnFrame.Move(6, 196, 240, 54);
    for (Label* line : { &c.realisedReturnLabel, &c.returnLimitsLabel })
        line->SetFitting(TextFitting::ShrinkToFit);
    c.realisedReturnLabel.Move(9, 16, 222, 16);
    c.returnLimitsLabel.Move(9, 33, 222, 16);
    // The line has a row of its own: the return frame ends at 196 + 54 = 250 and the buttons start
    // at 274, so 253 to 269 is free. The row stays empty while the line is hidden.
    c.shortfallLabel.Move(6, 253, 240, 16);
    c.shortfallLabel.SetAlignment(Alignment::Center);
    c.shortfallLabel.SetForeColor(Rgb(160, 0, 0));
    c.shortfallLabel.SetVisible(false);
    c.exitButton.Move(115, 274, 106, 25);
    c.lastGamesButton.Move(9, 274, 100, 25);

    c.amountUpButton.SetPicture(LoadArrow(assetFolder, "arrow_up.png", Pointing::Up));
    c.amountDownButton.SetPicture(LoadArrow(assetFolder, "arrow_down.png", Pointing::Down));
    c.amountUpButton.SetBorder(false);
    c.amountDownButton.SetBorder(false);

    // The marks match the starting values of the members, step 1000 and amount 1000. They are set
    // before the handlers are attached, so none of this can run a selection handler on the
    // machine.
    c.gameTypeOptions[0].SetValue(true);
    c.increment1000Option.SetValue(true);
    SetAmount(1000);

    c.gameTypeOptions[0].onClick = [this] { SelectGameType(GameType::Credits); };
    c.gameTypeOptions[1].onClick = [this] { SelectGameType(GameType::Percent); };
    c.increment100Option.onClick = [this] { SelectIncrement(100); };
    c.increment1000Option.onClick = [this] { SelectIncrement(1000); };
    c.amountUpButton.onClick = [this] {
        // The Percent type disables the credits frame rather than this button, so the handler asks
        // for the state on screen. Near the top the step is cut short: 999,999,500 + 1000 gives
        // 1,000,000,000.
        if (m_controls->amountUpButton.EnabledOnScreen())
            SetAmount(std::min(kLargestAmount, m_amount + m_creditIncrement));
    };
    c.amountDownButton.onClick = [this] {
        // A step larger than the amount is refused, not cut to 0: at 500 with step 1000 nothing
        // happens, while 1000 goes down to exactly 0. The amount thus never turns negative.
        if (m_controls->amountDownButton.EnabledOnScreen() && m_amount >= m_creditIncrement)
            SetAmount(m_amount - m_creditIncrement);
    };
    c.addCreditsButton.onClick = [this] { AddCredits(); };
    c.takeOutButton.onClick = [this] { TakeOutCredits(); };
    c.exitButton.onClick = [this] { Hide(); };
    c.soundOnOption.onClick = [this] { SelectSound(SoundChoice::On); };
    c.soundOffOption.onClick = [this] { SelectSound(SoundChoice::Off); };
    c.soundFrame.SetEnabled(m_sound != nullptr);
    ShowSound();
    onKey = [this](Key key) { return OnKeyPressed(key); };
    c.lastGamesButton.onClick = [this] { OpenLastGames(); };

    Hide();
}

// Defined here because the unique_ptr members need the complete types Controls and LastGamesWindow
// to delete them, and the header only declares both.
OperatorMenu::~OperatorMenu() = default;

velmora::Frame& OperatorMenu::GameTypeFrame() { return m_controls->gameTypeFrame; }
OptionButton& OperatorMenu::GameTypeOption(int index) { return m_controls->gameTypeOptions[index == 0 ? 0 : 1]; }
velmora::Frame& OperatorMenu::IncrementFrame() { return m_controls->incrementFrame; }
OptionButton& OperatorMenu::IncrementOption(int index)
{
    // Counted from 1, unlike GameTypeOption; an index other than 1 gives the 1000 option.
    return index == 1 ? m_controls->increment100Option : m_controls->increment1000Option;
}
velmora::Frame& OperatorMenu::CreditsFrame() { return m_controls->creditsFrame; }
CommandButton& OperatorMenu::AddCreditsButton() { return m_controls->addCreditsButton; }
CommandButton& OperatorMenu::TakeOutButton() { return m_controls->takeOutButton; }
Label& OperatorMenu::AmountLabel() { return m_controls->amountLabel; }
CommandButton& OperatorMenu::AmountUpButton() { return m_controls->amountUpButton; }
CommandButton& OperatorMenu::AmountDownButton() { return m_controls->amountDownButton; }
CommandButton& OperatorMenu::ExitButton() { return m_controls->exitButton; }
velmora::Frame& OperatorMenu::SoundFrame() { return m_controls->soundFrame; }
OptionButton& OperatorMenu::SoundOnOption() { return m_controls->soundOnOption; }
OptionButton& OperatorMenu::SoundOffOption() { return m_controls->soundOffOption; }
Label& OperatorMenu::ShortfallLabel() { return m_controls->shortfallLabel; }
velmora::Frame& OperatorMenu::ReturnFrame() { return m_controls->returnFrame; }
Label& OperatorMenu::RealisedReturnLabel() { return m_controls->realisedReturnLabel; }
Label& OperatorMenu::ReturnLimitsLabel() { return m_controls->returnLimitsLabel; }

namespace {

// Takes a share, not a percentage: 0.9512 becomes "95.12 %".
std::string PercentText(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", 100.0 * share);
    return text;
}

} // namespace

// Works the figures out afresh from the machine's totals on each call. Both labels are set on
// either path, so limits from earlier games cannot stay beside "no games yet".
void OperatorMenu::ShowReturn()
{
    const ReturnFigure figure = RealisedReturnsOf(m_machine.ReturnTotals(), kGameExactReturn).baseGame;
    Controls& c = *m_controls;
    const std::string exact = "exact " + PercentText(kGameExactReturn.rtp);
    if (!figure.measured) {
        c.realisedReturnLabel.SetCaption("Realised: no games yet; " + exact);
        c.returnLimitsLabel.SetCaption("");
        return;
    }
    c.realisedReturnLabel.SetCaption("Realised " + PercentText(figure.realised) + "; " + exact);
    const auto games = std::int64_t(figure.count);
    c.returnLimitsLabel.SetCaption("95 % limits " + PercentText(figure.low) + " .. " + PercentText(figure.high) + ", "
        + std::to_string(games) + (games == 1 ? " game" : " games"));
}

// The refreshing comes before Show, so the window does not appear with figures left from its last
// opening. The reason is judged anew each time: a plain opening removes an earlier line about a
// short stake.
void OperatorMenu::Open(MenuReason reason)
{
    ShowSound();
    UpdateShortfall(reason);
    ShowReturn();
    Show();
}

void OperatorMenu::ShowSound()
{
    // Without a switch the mark shows the event loop's own sound state. Only the option to be
    // marked is set; the code counts on the options of one frame excluding each other.
    const bool on = m_sound ? m_sound->On() : GetLoop().SoundOn();
    (on ? SoundOnOption() : SoundOffOption()).SetValue(true);
}

void OperatorMenu::SelectSound(SoundChoice choice)
{
    if (m_sound && m_controls->soundFrame.EnabledOnScreen())
        m_sound->Set(choice == SoundChoice::On);
    // A greyed choice changes nothing, its selection mark included.
    ShowSound();
}

void OperatorMenu::UpdateShortfall(MenuReason reason)
{
    Label& line = m_controls->shortfallLabel;
    const GameState& state = m_machine.State();
    const std::int64_t stake = state.Stake();
    // The pending win counts towards the stake, and a sum equal to the stake is enough. For 5
    // lines x 10 = 50, 30 credits and a win of 15 make 45 and are short; 35 and 15 are not. The
    // saturating sum keeps huge figures from wrapping round to a negative value, which would look
    // short.
    const bool shortNow = state.gameType == GameType::Credits && SaturatingAdd(state.credits, state.pendingWin) < stake;
    if (reason != MenuReason::StakeShort || !shortNow) {
        line.SetVisible(false);
        return;
    }
    line.SetCaption("Not enough credits for " + std::to_string(state.linesPlayed)
        + (state.linesPlayed == 1 ? " line x " : " lines x ") + std::to_string(state.betPerLine) + " = "
        + std::to_string(stake));
    line.SetVisible(true);
}

bool OperatorMenu::OnKeyPressed(Key key)
{
    // Keys click the control instead of calling its handler, so a key and a mouse click take the
    // same path. Keys not named here return false.
    if (key == Key::Escape || key == Key::M)
        return GetLoop().ClickFromKey(m_controls->exitButton);
    // The sound key is the choice that is not selected.
    if (key == Key::V)
        return GetLoop().ClickFromKey(SoundOnOption().Value() ? SoundOffOption() : SoundOnOption());
    return false;
}
CommandButton& OperatorMenu::LastGamesButton() { return m_controls->lastGamesButton; }

// Writes the amount and its label together so that they cannot differ. It checks no range: the
// callers keep the amount between 0 and kLargestAmount.
void OperatorMenu::SetAmount(std::int64_t amount)
{
    m_amount = amount;
    m_controls->amountLabel.SetCaption(std::to_string(amount));
}

// By the time this runs the click has moved the mark to the new option, so each refusal must put
// it back with keepType. The type before is kept in a local because the machine's may change while
// the question is open.
void OperatorMenu::SelectGameType(GameType type)
{
    const GameType typeBefore = m_machine.State().gameType;
    const auto keepType = [&] { m_controls->gameTypeOptions[typeBefore == GameType::Percent ? 1 : 0].SetValue(true); };
    const bool percent = type == GameType::Percent;
    // Selecting the active type again would only clear the figures.
    if (type != typeBefore) {
        // Tested before the question too, so the player is not asked about a payout that would
        // then be refused.
        if (!m_machine.CreditsSettled()) {
            keepType();
            return;
        }
        // The switch clears the figures, so the player's credits leave through the meters first,
        // after the question "Take Out Credits" asks.
        if (percent && (m_machine.State().credits != 0 || m_machine.State().pendingWin != 0)) {
            const bool yes = ConfirmPayOut();
            // Timers ran while the question was open: a game or a gamble may have begun.
            if (!yes || !m_machine.CreditsSettled() || m_machine.State().gameType != typeBefore) {
                keepType();
                return;
            }
            // Must come before SetGameType, which would otherwise clear the figures before they
            // are paid out.
            m_machine.PayOut();
        }
        m_machine.SetGameType(type);
    }
    // Reached after a switch and also when the active type is clicked again. The refusals above
    // return earlier, so the frames keep the state that fits the type that stayed.
    m_controls->creditsFrame.SetEnabled(!percent);
    m_controls->incrementFrame.SetEnabled(!percent);
}

// Changes the step only, not the amount: from 1100, a step of 1000 leads to 2100.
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
    // The check below passes StakeShort again because a visible line means the menu was opened for
    // that reason. If the credits still fall short, the line stays.
    m_machine.AddCredits(m_amount);
    // The line about a stake the credits could not cover goes once they do.
    if (m_controls->shortfallLabel.Visible())
        UpdateShortfall(MenuReason::StakeShort);
}

void OperatorMenu::TakeOutCredits()
{
    // A running game does not block this, unlike the switch of type, which asks for
    // CreditsSettled. The Percent type needs no test of its own yet, since the disabled frame
    // already stops the button; after the question it is tested directly.
    if (!m_controls->takeOutButton.EnabledOnScreen() || m_machine.WinBeingGambled())
        return;
    const bool yes = ConfirmPayOut();
    // Timers ran while the question was open: a gamble may have begun meanwhile.
    if (!yes || m_machine.WinBeingGambled() || m_machine.State().gameType == GameType::Percent)
        return;
    m_machine.PayOut();
}

bool OperatorMenu::ConfirmPayOut()
{
    // The amount is read before the box opens: 1200 credits and a pending win of 300 ask about
    // 1500. An answer other than Yes counts as No, and the caller must check the state again
    // before paying out.
    const std::int64_t total = SaturatingAdd(m_machine.State().pendingWin, m_machine.State().credits);
    return GetLoop().ShowMessageBox(
               "Velmora", "taking out Credits to the amount of " + std::to_string(total), MessageBoxButtons::YesNo)
        == MessageBoxResult::Yes;
}

void OperatorMenu::OpenLastGames()
{
    // While the window is being built m_lastGames is still null, so a second click arriving then
    // would start a second window. The flag turns that click away.
    if (m_openingLastGames)
        return;
    if (!m_lastGames) {
        m_openingLastGames = true;
        m_lastGames = std::make_unique<LastGamesWindow>(GetLoop(), m_machine, m_symbols);
        m_openingLastGames = false;
    }
    m_lastGames->Open();
}

} // namespace velmora
