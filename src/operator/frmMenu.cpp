/*
 * Builds the player menu and carries out its choices: the game type, the step for the amount, and
 * moving credits in or out. Button clicks call handlers that change the GameState owned by the
 * client, book the same movement on the meters and then ask the client to refresh its figures.
 * PayOut is the shared way out for credits, used both by the take-out button and by the switch to
 * percent mode. The amount to add lives in m_amount and is shown through SetAmount.
 */
#include "operator/frmMenu.h"

#include "platform/CommandButton.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/Picture.h"
#include "operator/PersistentSettings.h"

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
        // Rows from the tip, 0 to 12: counted downwards for an up arrow and upwards for a down
        // arrow.
        int fromApex = pointing == Pointing::Up ? row - 1 : kHeight - 2 - row;
        // Widens the triangle evenly from a half width of 0 at the tip to 12 * 11 / 12 = 11 at the
        // base, so it covers x = 2 to 24 at its widest.
        int half = fromApex * 11 / (kHeight - 3);
        for (int x = 13 - half; x <= 13 + half; ++x)
            surface.Set(x, row, Rgb(0, 0, 255));
    }
    return Picture(std::move(surface));
}

// A picture that fails to load is reported and replaced, so the menu can be built without its
// arrow files.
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
struct frmMenu::Controls {
    // Members are initialised in the order they are declared, so each frame already exists when
    // its child controls take its address.
    explicit Controls(Window& window)
        : fraGameType(&window, "Game Type")
        , optGType { OptionButton(&fraGameType, "Credits"), OptionButton(&fraGameType, "Percent") }
        , fraInc(&window, "Increment")
        , optInc100(&fraInc, "100")
        , optInc1000(&fraInc, "1000")
        , fraCreds(&window, "Set Credits to")
        , cmdSet(&fraCreds, "Add Credits")
        , cmdClear(&fraCreds, "Take Out Credits")
        , txtCredits(&fraCreds, "1000")
        , picAdd(&fraCreds, "", ButtonStyle::Graphical)
        , picSub(&fraCreds, "", ButtonStyle::Graphical)
        , cmdExit(&window, "Exit")
    {
    }

    velmora::Frame fraGameType;
    // Index 0 is credits, index 1 percent; SelectGameType relies on this order.
    OptionButton optGType[2];
    velmora::Frame fraInc;
    OptionButton optInc100;
    OptionButton optInc1000;
    velmora::Frame fraCreds;
    CommandButton cmdSet;
    CommandButton cmdClear;
    Label txtCredits;
    CommandButton picAdd;
    CommandButton picSub;
    CommandButton cmdExit;
};

Result<std::unique_ptr<frmMenu>> frmMenu::Create(EventLoop& loop, MenuClient& client, frmMeter& meters,
    const std::filesystem::path& assetFolder)
{
    return std::make_unique<frmMenu>(ConstructKey {}, loop, client, meters, assetFolder);
}

frmMenu::frmMenu(ConstructKey, EventLoop& loop, MenuClient& client, frmMeter& meters,
    const std::filesystem::path& assetFolder)
    : Window(loop, "Player Menu", WindowFrame::Titled)
    , m_client(client)
    , m_meters(meters)
    , m_controls(std::make_unique<Controls>(*this))
{
    // The window's size is the client area plus whatever title bar and frame the toolkit draws.
    SetSize(kClientWidth, kClientHeight);
    // The difference between outer and client size is the share of the frame, measurable once a
    // first size is set. If it is 8 in width, the window becomes kClientWidth + 8 wide.
    SetSize(kClientWidth + (Width() - ClientWidth()), kClientHeight + (Height() - ClientHeight()));
    Move((kGameAreaWidth - Width()) / 2, (kGameAreaHeight - Height()) / 2);

    Controls& c = *m_controls;
    c.fraGameType.Move(7, 8, 238, 35);
    c.optGType[0].Move(25, 17, 71, 14);
    c.optGType[1].Move(126, 16, 71, 14);
    c.fraInc.Move(6, 44, 239, 37);
    c.optInc100.Move(27, 15, 54, 15);
    c.optInc1000.Move(126, 15, 54, 15);
    c.fraCreds.Move(6, 87, 240, 67);
    c.cmdSet.Move(9, 15, 107, 22);
    c.cmdClear.Move(9, 39, 108, 24);
    c.txtCredits.Move(115, 24, 81, 25);
    c.txtCredits.SetAlignment(Alignment::Right);
    c.txtCredits.SetFont(FontSpec { FontFamily::Sans, 13.5, FontWeight::Bold });
    c.picAdd.Move(208, 21, 27, 15);
    c.picSub.Move(208, 41, 27, 15);
    c.cmdExit.Move(115, 161, 106, 25);

    c.picAdd.SetPicture(LoadArrow(assetFolder, "arrow_up.png", Pointing::Up));
    c.picSub.SetPicture(LoadArrow(assetFolder, "arrow_down.png", Pointing::Down));
    c.picAdd.SetBorder(false);
    c.picSub.SetBorder(false);

    // The starting choices are set before the Click handlers are attached, so no handler can run
    // on them.
    c.optGType[0].SetValue(true);
    c.optInc1000.SetValue(true);
    SetAmount(1000);

    c.optGType[0].Click = [this] { SelectGameType(false); };
    c.optGType[1].Click = [this] { SelectGameType(true); };
    c.optInc100.Click = [this] { SelectIncrement(100); };
    c.optInc1000.Click = [this] { SelectIncrement(1000); };
    c.picAdd.Click = [this] {
        if (m_controls->picAdd.EnabledOnScreen())
            SetAmount(SaturatingAdd(m_amount, CreditIncrement));
    };
    // Steps down only when a whole increment is left, which keeps the amount from going below
    // zero: 1000 less 1000 gives 0, but 500 stays 500 with an increment of 1000.
    c.picSub.Click = [this] {
        if (m_controls->picSub.EnabledOnScreen() && m_amount >= CreditIncrement)
            SetAmount(m_amount - CreditIncrement);
    };
    c.cmdSet.Click = [this] { AddCredits(); };
    c.cmdClear.Click = [this] { TakeOutCredits(); };
    c.cmdExit.Click = [this] { Hide(); };

    Hide();
}

// Defined here because deleting m_controls needs the complete Controls type.
frmMenu::~frmMenu() = default;

velmora::Frame& frmMenu::GameTypeFrame() { return m_controls->fraGameType; }
// 0 is the credits button; other indexes give the percent button.
OptionButton& frmMenu::optGType(int index) { return m_controls->optGType[index == 0 ? 0 : 1]; }
velmora::Frame& frmMenu::fraInc() { return m_controls->fraInc; }
// Only 1 selects the 100 button; other values give the 1000 button.
OptionButton& frmMenu::optInc(int index) { return index == 1 ? m_controls->optInc100 : m_controls->optInc1000; }
velmora::Frame& frmMenu::fraCreds() { return m_controls->fraCreds; }
CommandButton& frmMenu::cmdSet() { return m_controls->cmdSet; }
CommandButton& frmMenu::cmdClear() { return m_controls->cmdClear; }
Label& frmMenu::txtCredits() { return m_controls->txtCredits; }
CommandButton& frmMenu::picAdd() { return m_controls->picAdd; }
CommandButton& frmMenu::picSub() { return m_controls->picSub; }
CommandButton& frmMenu::cmdExit() { return m_controls->cmdExit; }

std::int64_t frmMenu::Credits() { return m_client.State().credits; }
std::int64_t frmMenu::PendingWin() { return m_client.State().lastWin; }

// Keeps the amount and its caption in step, so changes to m_amount should go through here.
void frmMenu::SetAmount(std::int64_t amount)
{
    m_amount = amount;
    m_controls->txtCredits.SetCaption(std::to_string(amount));
}

void frmMenu::SelectGameType(bool percent)
{
    const bool wasPercent = m_client.State().PercentMode;
    // Selecting the active type again would only clear the figures.
    if (percent != wasPercent) {
        // While credits are not settled the switch is refused: the mark goes back to the type in
        // force, and the return leaves the frames as they were.
        if (!m_client.CreditsSettled()) {
            m_controls->optGType[wasPercent ? 1 : 0].SetValue(true);
            return;
        }
        // The switch clears the figures, so the player's credits leave through the meters first.
        if (percent && (Credits() != 0 || PendingWin() != 0))
            PayOut();
        m_client.SetGameType(percent);
    }
    // Percent mode disables both credit frames. This also runs when the type did not change, which
    // brings the frames in line with it.
    m_controls->fraCreds.SetEnabled(!percent);
    m_controls->fraInc.SetEnabled(!percent);
}

// The mark is set from CreditIncrement, not from the click. If the 100 button is clicked while
// disabled and the increment is 1000, the mark returns to 1000.
void frmMenu::SelectIncrement(std::int64_t increment)
{
    Controls& c = *m_controls;
    if (c.fraInc.EnabledOnScreen())
        CreditIncrement = increment;
    // A disabled choice changes nothing, its selection mark included.
    (CreditIncrement == 100 ? c.optInc100 : c.optInc1000).SetValue(true);
}

// The amount goes to the credits and to the credits-in meter before the figures are refreshed, so
// the display shows the new balance.
void frmMenu::AddCredits()
{
    if (!m_controls->cmdSet.EnabledOnScreen())
        return;
    m_client.State().credits = SaturatingAdd(Credits(), m_amount);
    m_meters.AddToCreditsIn(m_amount);
    m_client.RefreshFigures();
}

void frmMenu::TakeOutCredits()
{
    if (!m_controls->cmdClear.EnabledOnScreen() || m_client.WinBeingGambled())
        return;
    // A pending win is taken out together with the credits: 500 credits and a win of 40 make the
    // question say 540.
    const std::int64_t total = SaturatingAdd(PendingWin(), Credits());
    MessageBoxResult answer = GetLoop().ShowMessageBox(
        "Velmora", "taking out Credits to the amount of " + std::to_string(total), MessageBoxButtons::YesNo);
    // Timers ran while the question was open: a gamble may have begun meanwhile.
    if (answer != MessageBoxResult::Yes || m_client.WinBeingGambled() || m_client.State().PercentMode)
        return;
    PayOut();
}

// The meters are booked before the state is cleared, because PendingWin and Credits read that
// state live and would return 0 afterwards. With 500 credits and a win of 40, credits-out grows by
// 540 and credits-won by 40.
void frmMenu::PayOut()
{
    m_meters.AddToCreditsOut(SaturatingAdd(PendingWin(), Credits()));
    m_meters.AddToCreditsWon(PendingWin());
    GameState& state = m_client.State();
    state.credits = 0;
    state.lastWin = 0;
    // The win has just been paid out and cleared, so an offer to double it must not remain.
    m_client.WithdrawDoubleUpOffer();
    m_client.RefreshFigures();
}

} // namespace velmora
