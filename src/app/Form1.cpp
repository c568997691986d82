// The main window's start-up, layout, paint, unload and quit.

#include "app/Form1.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kFigurePoints = 13.5; // the credit display
constexpr double kWagerPoints = 18;    // the stake and win figures
constexpr FontStyle kFigureFont { FontFamily::Sans, kFigurePoints, FontWeight::Bold };
constexpr FontStyle kWagerFont { FontFamily::Sans, kWagerPoints, FontWeight::Bold };
constexpr FontStyle kFreeInfoFont { FontFamily::Sans, kFigurePoints, FontWeight::Normal };
constexpr FontStyle kGoPlayFreeFont { FontFamily::Sans, kFigurePoints, FontWeight::Bold };

// The row runs from the left edge of the first button to the right edge of the fifth: four pitches
// of 100 plus one button of 80 make 480. Change it together with the pitch and the button width.
constexpr int kWagerRowWidth = 480; // five 80-pixel buttons 100 pixels apart
constexpr int kWagerPitch = 100;
constexpr int kLinesRowTop = 495;
constexpr int kBetRowTop = 547;
constexpr int kWagerButtonWidth = 80;
constexpr int kWagerButtonHeight = 50;
constexpr int kReelBoxWidth = 728;
constexpr int kReelBoxHeight = 384;
// An 80-pixel button placed this far in ends 2 pixels short of the right screen edge; Command1, at
// 81 pixels, ends 1 pixel short.
constexpr int kSideButtonInset = 82; // side buttons' left is the screen width less this

// A transparent label in the given font and colour at (left, top), sized to its text.
void StyleLabel(Label& label, const FontStyle& font, Pixel colour, int left, int top)
{
    label.SetFont(font);
    label.SetForeColor(colour);
    label.SetTransparent(true);
    label.Move(left, top);
    label.SetAutoSize(true);
}

// A right-aligned label whose right edge is where its design caption "0" ends when its left
// edge is at `left`: it sizes itself to "0" left-aligned first, then keeps that right edge.
void StyleRightAlignedFigure(Label& label, const FontStyle& font, Pixel colour, int left, int top)
{
    StyleLabel(label, font, colour, left, top);
    label.SetAlignment(Alignment::Right);
}

} // namespace

// Makes `count` hidden image controls under `parent`. The returned vector owns them, and since it
// holds pointers, the controls keep their addresses when it is moved or grows.
std::vector<std::unique_ptr<ImageControl>> Form1::MakeImages(Control* parent, int count)
{
    std::vector<std::unique_ptr<ImageControl>> images;
    for (int i = 0; i < count; ++i) {
        images.push_back(std::make_unique<ImageControl>(parent));
        images.back()->SetVisible(false);
    }
    return images;
}

// Five picture buttons without captions for one wager row. They have no look or place yet:
// SetUpControls gives them pictures and sizes, LayOutGameArea their positions.
std::array<std::unique_ptr<CommandButton>, 5> Form1::MakeWagerRow(Control* parent)
{
    std::array<std::unique_ptr<CommandButton>, 5> row;
    for (auto& button : row)
        button = std::make_unique<CommandButton>(parent, std::string {}, ButtonStyle::Graphical);
    return row;
}

std::array<std::unique_ptr<PictureBox>, 5> Form1::MakeLineNumbers(Control* parent)
{
    std::array<std::unique_ptr<PictureBox>, 5> boxes;
    for (auto& box : boxes) {
        box = std::make_unique<PictureBox>(parent, Rgb(0, 0, 0));
        box->SetVisible(false);
    }
    return boxes;
}

// Loads the pictures before anything else, so a missing or broken one is reported as an error and
// no window is ever built. On success the pictures are moved into the other overload, which cannot
// report a failure.
Result<std::unique_ptr<Form1>> Form1::Create(EventLoop& loop, SettingsStore& store, Random& random,
    PerformanceCounter& counter, const std::filesystem::path& assetFolder)
{
    auto pictures = GamePictures::Load(assetFolder);
    if (!pictures)
        return Error { pictures.ErrorMessage() };
    return Create(loop, store, random, counter, assetFolder, std::move(pictures.Value()));
}

std::unique_ptr<Form1> Form1::Create(EventLoop& loop, SettingsStore& store, Random& random, PerformanceCounter& counter,
    const std::filesystem::path& assetFolder, GamePictures pictures)
{
    // Start-up comes in two steps. The constructor builds the controls and the spin loop, and
    // Form_Load runs once the object is complete, because preparing the reels yields to the window
    // system and events may then call into the form.
    auto form
        = std::make_unique<Form1>(ConstructKey {}, loop, store, random, counter, assetFolder, std::move(pictures));
    form->Form_Load();
    return form;
}

// Members are initialised in the order the class declares them, not the order of this list.
// Containers such as GameContainer and picContainer must therefore be declared ahead of the
// controls that take their address as parent, and m_pictures ahead of the body, which hands its
// pictures to the buttons and the spin loop.
Form1::Form1(ConstructKey, EventLoop& loop, SettingsStore& store, Random& random, PerformanceCounter& counter,
    std::filesystem::path assetFolder, GamePictures pictures)
    : Window(loop, "Velmora", WindowFrame::None)
    , m_loop(loop)
    , m_store(store)
    , m_random(random)
    , m_counter(counter)
    , m_assetFolder(std::move(assetFolder))
    , m_pictures(std::move(pictures))
    , m_meter(store)
    , GameContainer(this, kBackColor)
    , PayLineMarkerPictures(this, "These are the payline markers")
    , Target(&GameContainer, kBackColor)
    , Picture1(&GameContainer, kBackColor)
    , Label5(&GameContainer, "Played")
    , played(&GameContainer, "0")
    , label8(&GameContainer, "Return")
    , scored(&GameContainer, "0")
    , Label9(&GameContainer, "Percent")
    , percent(&GameContainer, "0")
    , Label1(&GameContainer, "%")
    , lblBetValue(&GameContainer, "0")
    , lblBet(&GameContainer, "Bet")
    , lblWonValue(&GameContainer, "0")
    , lblWon(&GameContainer, "Won")
    , lblCredits(&GameContainer, "Credits")
    , lblCreditValue(&GameContainer, "0")
    , dbgPlayedLabel(&GameContainer, "Played")
    , dbgPlayedVal(&GameContainer, "0")
    , dbgScoredLabel(&GameContainer, "Scored")
    , dbgScoredVal(&GameContainer, "0")
    , dbgReturnPercentLabel(&GameContainer, "Return")
    , dbgReturnPercentVal(&GameContainer, "0%")
    , lblFreeInfo(&GameContainer)
    , cmdGoPlayFree(&GameContainer, "Click Here To Play Free Games")
    , cmdDoubleUp(&GameContainer, {}, ButtonStyle::Graphical)
    , picContainer(&GameContainer, kBackColor)
    , Command2(&picContainer, {}, ButtonStyle::Graphical)
    , AutoPlay(this, {}, ButtonStyle::Graphical)
    , Command1(this, "Idle")
    , cmdScoreCard(this, {}, ButtonStyle::Graphical)
    , QuitCommand(this, "Quit")
    , LowStressPoll(*this, 50, [this] { LowStressPoll_Timer(); })
    , RepaintTimer(*this, 20, [this] { RepaintTimer_Timer(); })
    , tmrEndOfGame(*this, 500, [this] { tmrEndOfGame_Timer(); })
    , tmrCountUpWins(*this, 100, [this] { tmrCountUpWins_Timer(); })
    , tmrFreeGames(*this, 800, [this] { tmrFreeGames_Timer(); })
{
    SetBackColor(kBackColor);
    // The window stays out of sight while the controls are set up and the reels are built;
    // Form_Load shows it when both are done.
    Hide();
    SetUpControls();

    SpinLoop::Hooks hooks;
    // The spin loop knows nothing of this form: it reports back through these three hooks. They
    // capture `this`, so the form must stay at its address for as long as m_spin can call them.
    hooks.onReelsStopped = [this] { OnReelsStopped(); };
    hooks.setCommand1Caption = [this](const char* caption) { Command1.SetCaption(caption); };
    hooks.showDebugStats = [this] { ShowDebugStats(); };
    m_spin = std::make_unique<SpinLoop>(
        m_loop, Target, m_state, m_random, m_counter, m_pictures.symbols, std::move(hooks));

    // Covers a close that comes from the window system as well as one started by
    // QuitCommand_Click.
    onUnload = [this] { Form_Unload(); };
}

Form1::~Form1()
{
    // The other windows call back into this one; they go first.
    m_doubleUp.reset();
    m_menu.reset();
}

// The controls as designed: fonts, colours, pictures and sizes. Start-up places them.
void Form1::SetUpControls()
{
    // Control numbers run from 1 here, as in the accessors cmdBet(i) and imgPayEnabled(i), while
    // the picture arrays start at 0, hence the many `i - 1` below.
    GameContainer.SetAutoRedraw(true);
    PayLineMarkerPictures.SetVisible(false);
    Target.SetAutoRedraw(false);
    Picture1.SetAutoRedraw(true);
    Picture1.SetPicture(m_pictures.title, true);
    Picture1.Move(0, 0);

    StyleLabel(Label5, kFigureFont, kFigureColor, 449, 10);
    StyleLabel(played, kFigureFont, kFigureColor, 536, 10);
    StyleLabel(label8, kFigureFont, kFigureColor, 449, 35);
    StyleLabel(scored, kFigureFont, kFigureColor, 536, 35);
    StyleLabel(Label9, kFigureFont, kFigureColor, 449, 59);
    StyleLabel(percent, kFigureFont, kFigureColor, 536, 59);
    StyleLabel(Label1, kFigureFont, kFigureColor, 600, 59);
    // The percentage may run to 15 significant digits: it keeps the room up to its "%" sign and
    // is cut there rather than running over the sign and the menu button.
    percent.SetAutoSize(false);
    // The width is the gap between the two left edges, 600 - 536 = 64 pixels, and the height is
    // the one auto-sizing gave the label. Both labels must have been styled before this line.
    percent.SetSize(Label1.Left() - percent.Left(), percent.Height());

    StyleRightAlignedFigure(lblBetValue, kWagerFont, kFigureColor, 256, 16);
    StyleLabel(lblBet, kWagerFont, kFigureColor, 278, 16);
    StyleRightAlignedFigure(lblWonValue, kWagerFont, kFigureColor, 256, 48);
    StyleLabel(lblWon, kWagerFont, kFigureColor, 278, 48);

    // The machine credit and the diagnostics exist but are never shown.
    for (Label* hidden : { &lblCredits, &lblCreditValue, &dbgPlayedLabel, &dbgPlayedVal, &dbgScoredLabel, &dbgScoredVal,
             &dbgReturnPercentLabel, &dbgReturnPercentVal }) {
        // All eight share one position, so they would lie on top of each other if they were made
        // visible without being moved.
        StyleLabel(*hidden, kFigureFont, kFigureColor, 449, 84);
        hidden->SetVisible(false);
    }

    lblFreeInfo.SetFont(kFreeInfoFont);
    lblFreeInfo.SetForeColor(kFreeInfoColor);
    lblFreeInfo.SetTransparent(true);
    lblFreeInfo.SetAlignment(Alignment::Center);
    // Not auto-sized like the other labels: the centred text needs a box of fixed width to be
    // centred in.
    lblFreeInfo.Move(13, 58, 553, 27);
    lblFreeInfo.SetVisible(false);

    for (int i = 1; i <= 9; ++i) {
        imgPayEnabled(i).SetPicture(m_pictures.markerOn[std::size_t(i - 1)]);
        imgPayDisabled(i).SetPicture(m_pictures.markerOff[std::size_t(i - 1)]);
    }

    for (int i = 1; i <= 5; ++i) {
        cmdBet(i).SetPicture(m_pictures.bet[std::size_t(i - 1)]);
        cmdBet(i).SetBorder(false);
        cmdBet(i).SetSize(kWagerButtonWidth, kWagerButtonHeight);
        // The chosen line count is the disabled button, which shows the selected look.
        cmdPlayLines(i).SetPicture(m_pictures.lines[std::size_t(i - 1)]);
        cmdPlayLines(i).SetDisabledPicture(m_pictures.linesSelected[std::size_t(i - 1)]);
        cmdPlayLines(i).SetBorder(false);
        cmdPlayLines(i).SetSize(kWagerButtonWidth, kWagerButtonHeight);
        // Button 1 starts as the chosen line count, in step with the Show(1) call on the pay-line
        // markers in Form_Load. Changing one start value means changing the other.
        cmdPlayLines(i).SetEnabled(i != 1);
        picLineNumbers(i).SetSize(34, 34);
        const int left = i * kWagerPitch; // beside its lines button; never shown
        picLineNumbers(i).Move(left, kLinesRowTop);
    }
    for (int i = 1; i <= 5; ++i) {
        // `i` is captured by value, so each button keeps its own number after the loop has ended;
        // a reference would point to a variable that no longer exists.
        cmdBet(i).onClick = [this, i] { cmdBet_Click(i); };
        cmdPlayLines(i).onClick = [this, i] { cmdPlayLines_Click(i); };
    }

    cmdGoPlayFree.SetBackColor(kGoPlayFreeColor);
    cmdGoPlayFree.SetFont(kGoPlayFreeFont);
    cmdGoPlayFree.SetVisible(false);
    cmdGoPlayFree.onClick = [this] { cmdGoPlayFree_Click(); };

    cmdDoubleUp.SetPicture(m_pictures.doubleUp);
    cmdDoubleUp.SetBorder(false);
    cmdDoubleUp.SetVisible(false);
    cmdDoubleUp.onClick = [this] { cmdDoubleUp_Click(); };

    picContainer.SetAutoRedraw(true);
    picContainer.Move(632, 7, 73, 59);
    Command2.SetPicture(m_pictures.menu);
    Command2.SetBorder(false);
    Command2.Move(0, 40, 73, 19);
    Command2.onClick = [this] { Command2_Click(); };

    AutoPlay.SetPicture(m_pictures.autoPlay);
    AutoPlay.SetBorder(false);
    AutoPlay.SetSize(80, 33);
    AutoPlay.onClick = [this] { AutoPlay_Click(); };

    Command1.SetSize(81, 33);
    Command1.SetVisible(false);
    // The button can be neither seen nor pressed at first, yet it must exist, because the spin
    // loop sets its caption through a hook.
    Command1.SetEnabled(false);
    Command1.onClick = [this] { Command1_Click(); };

    cmdScoreCard.SetPicture(m_pictures.scoreCard);
    cmdScoreCard.SetBorder(false);
    cmdScoreCard.SetSize(80, 28);
    cmdScoreCard.onClick = [this] { cmdScoreCard_Click(); };

    QuitCommand.SetSize(80, 28);
    QuitCommand.onClick = [this] { QuitCommand_Click(); };
}

// The order matters: game state first, then the reels, the layout and the markers, and only then
// the paint handler, the window itself and the poll. Moving a later step forward would let events
// reach a form that is half prepared.
void Form1::Form_Load()
{
    // A second copy of the game never gets here: main ends it before the window exists.
    m_state.PercentMode = false;
    SetGameType(false);
    ReadDesktopSize();
    m_state.FreeGamesToGo = -1;
    // The random generator was seeded once by the caller, from the operating system's entropy in
    // the game; never from the time of day, which would make games predictable.
    m_state.AutoPlayOn = false;
    // The reels are built before LayOutGameArea gives the reel box its size and place, and this
    // call may let pending events run, so nothing that answers events is switched on yet.
    m_spin->InitReels();
    LayOutGameArea();
    m_spin->Timer().Reset(10);

    for (int line = 1; line <= PayLineMarkers::kMarkerCount; ++line) {
        // MarkerOrder translates a line number into the number of the image control that marks it,
        // while the enabled and disabled pictures are looked up by the line number itself.
        // Swapping the two numberings would put a line's picture on another line's marker.
        ImageControl& marker = imgPay(MarkerOrder[std::size_t(line - 1)]);
        m_payLines.Add(line, marker, imgPayEnabled(line), imgPayDisabled(line));
        marker.SetVisible(true);
    }
    // Comes after the loop, when every marker has been added.
    m_payLines.PlaceMarkers();
    m_payLines.Show(1);

    m_state.Running = true;
    // QuitCommand_Click does nothing until this is true, so quitting by button becomes possible
    // from here on.
    m_state.GameIdle = true;

    // Paints are answered once the reels exist: building them yields to the window system.
    onPaint = [this] { Form_Paint(); };
    m_loop.GetHost().SetBorderColour(kBackColor);
    Show();
    // Asks for the first drawing of the reels explicitly, whether or not showing the window has
    // already raised a paint.
    Form_Paint();
    picContainer.Invalidate();
    Command2.Invalidate();
    // Last on purpose: the 50 ms poll starts once everything its handler may touch has been set
    // up.
    LowStressPoll.SetEnabled(true);
}

// The window covers the whole screen and the game area keeps a fixed size in its middle. Wager
// buttons and the reel box are placed relative to that area, the side buttons relative to the
// screen. The sizes are set first because the centring below reads them back.
void Form1::LayOutGameArea()
{
    GameContainer.SetSize(kGameWidth, kGameHeight);
    Target.SetSize(kReelBoxWidth, kReelBoxHeight);

    const int W = m_loop.GetHost().ScreenWidth();
    const int H = m_loop.GetHost().ScreenHeight();
    Move(0, 0, W, H);

    // Centres the button row in the game area. For an area 800 wide the row starts at (800 - 480)
    // / 2 = 160, and the fifth button spans 560 to 640.
    const int rowLeft = (GameContainer.Width() - kWagerRowWidth) / 2;
    for (int i = 1; i <= 5; ++i) {
        const int left = rowLeft + kWagerPitch * (i - 1);
        cmdBet(i).Move(left, kBetRowTop, kWagerButtonWidth, kWagerButtonHeight);
        cmdPlayLines(i).Move(left, kLinesRowTop, kWagerButtonWidth, kWagerButtonHeight);
    }
    cmdGoPlayFree.SetVisible(false);
    // Covers both wager rows exactly: from 495 down 102 pixels to 597, which is where the bet row
    // ends (547 + 50). It stays hidden until free games are offered.
    cmdGoPlayFree.Move(rowLeft, kLinesRowTop, kWagerRowWidth, 102);

    // Halves are rounded down: a 1367-pixel screen and an 800-pixel area give 283.5, so 283. On a
    // screen smaller than the area the result is negative, and there std::floor still rounds down
    // (-0.5 becomes -1), while a bare cast to int would go towards zero.
    GameContainer.Move(int(std::floor(W / 2.0 - GameContainer.Width() / 2.0)),
        int(std::floor(H / 2.0 - GameContainer.Height() / 2.0)));
    // The reel box is a child of the game area, so it is centred within that area and not on the
    // screen.
    Target.Move(int(std::floor(GameContainer.Width() / 2.0 - Target.Width() / 2.0)),
        int(std::floor(GameContainer.Height() / 2.0 - Target.Height() / 2.0)));

    AutoPlay.Move(W - kSideButtonInset, 0);
    Command1.Move(W - kSideButtonInset, 150);
    // The two lower buttons are 28 high and stack without a gap: this one ends at H - 30, where
    // Quit begins, and Quit ends 2 pixels above the bottom edge.
    cmdScoreCard.Move(W - kSideButtonInset, H - 58);
    QuitCommand.Move(W - kSideButtonInset, H - 30);

    cmdDoubleUp.Move(35, 510, 100, 72);
}

void Form1::ReadDesktopSize()
{
    m_savedDesktopWidth = m_loop.GetHost().ScreenWidth();
    m_savedDesktopHeight = m_loop.GetHost().ScreenHeight();
}

// Draws nothing itself. It arms the 20 ms timer, so several paint requests arriving close together
// end in one repaint of the reels.
void Form1::Form_Paint() { RepaintTimer.SetEnabled(true); }

void Form1::RepaintTimer_Timer()
{
    m_spin->Repaint();
    // Switching itself off turns a repeating timer into a single shot; otherwise the reels would
    // be redrawn every 20 ms until the window closed.
    RepaintTimer.SetEnabled(false);
}

void Form1::Form_Unload()
{
    // A spin still running when the window system closes the window ends here, not two
    // seconds later.
    m_state.Running = false;
    UnloadEveryWindow();
}

void Form1::UnloadEveryWindow()
{
    // Works on a copy of the list, so windows that drop out of the loop's own list while they
    // unload do not disturb the iteration.
    const std::vector<Window*> windows = m_loop.Windows();
    for (Window* window : windows) {
        // Asked at the moment each window is reached, not when the list was copied. Unloading the
        // main window runs Form_Unload, which enters this method again, and windows already
        // unloaded are then passed over.
        if (window->Loaded())
            window->Unload();
    }
}

void Form1::QuitCommand_Click()
{
    // The button is ignored while a game is in progress. A close by the window system takes the
    // other path, through Form_Unload, which does not wait for an idle game.
    if (!m_state.GameIdle)
        return;
    // Cleared before the windows go, so that a loop still testing the flag sees the end before its
    // controls are unloaded.
    m_state.Running = false;
    UnloadEveryWindow();
}

void Form1::ActivateMainWindow()
{
    // Showing the window and invalidating it bring back the ordinary controls; the reels are drawn
    // by the spin loop and so need the separate request through Form_Paint.
    Show();
    Form_Paint();
    m_loop.Invalidate();
}

void Form1::ReportProblem(const std::string& text) { m_loop.ShowMessageBox("Velmora", text, MessageBoxButtons::Ok); }

void Form1::SetFigureLabel(Label& label, std::string text)
{
    // An unchanged text is left alone, which lets RefreshFigures pass every figure on each call
    // without setting captions that already read the same.
    if (label.Caption() != text)
        label.SetCaption(std::move(text));
}

void Form1::RefreshFigures()
{
    // One label, two figures: the player's credits, or in the Percent type the credits staked.
    SetFigureLabel(played, FormatFigure(m_state.PercentMode ? m_state.playedTotal : m_state.credits));
    // The remaining figures mean the same in both game types, unlike the first one. Each goes
    // through FormatFigure, so all labels write numbers alike.
    SetFigureLabel(scored, FormatFigure(m_state.returnedTotal));
    SetFigureLabel(percent, FormatFigure(m_state.percent));
    SetFigureLabel(lblWonValue, FormatFigure(m_state.lastWin));
    SetFigureLabel(lblBetValue, FormatFigure(m_state.currentStake));
    // Kept up to date although the label is hidden, so its caption would be current if it were
    // shown.
    SetFigureLabel(lblCreditValue, FormatFigure(m_state.machineCredit));
}

void Form1::ShowDebugStats()
{
    dbgScoredVal.SetCaption(FormatFigure(m_state.DbgScored));
    dbgPlayedVal.SetCaption("0");
}

} // namespace velmora
