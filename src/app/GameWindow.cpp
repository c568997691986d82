// The main window's start-up, layout, paint, unload and quit.

#include "app/GameWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

// A notice as a sentence of its own.
std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

constexpr double kFigurePoints = 13.5; // the credit display
constexpr double kWagerPoints = 18;    // the stake and win figures
constexpr FontStyle kFigureFont { FontFamily::Sans, kFigurePoints, FontWeight::Bold };
constexpr FontStyle kWagerFont { FontFamily::Sans, kWagerPoints, FontWeight::Bold };
constexpr FontStyle kFreeInfoFont { FontFamily::Sans, kFigurePoints, FontWeight::Normal };
constexpr FontStyle kPlayFreeGamesFont { FontFamily::Sans, kFigurePoints, FontWeight::Bold };
constexpr FontStyle kHintFont { FontFamily::Sans, 12, FontWeight::Bold };
constexpr Pixel kHintColor = Rgb(255, 255, 255);

// The wager rows: the lines row over the bet row, one 80 x 50 button for each choice the pay
// math offers, 100 pixels apart and each row centred; the play-free-games button covers both.
constexpr int kWagerPitch = 100;
constexpr int kLinesRowTop = 495;
constexpr int kBetRowTop = 547;
constexpr int kWagerButtonWidth = 80;
constexpr int kWagerButtonHeight = 50;
constexpr int WagerRowWidth(std::size_t buttons) { return kWagerPitch * (int(buttons) - 1) + kWagerButtonWidth; }
constexpr int kWagerRowsWidth = std::max(WagerRowWidth(kBetsPerLine.size()), WagerRowWidth(kLineChoices.size()));
constexpr int kSideButtonInset = 82;    // side buttons' left is the screen width less this
constexpr int kPercentFigureLeft = 532; // a little after the end of the "Percent" caption
// The figures' boxes. The credit display's figures start at 536 and may run on to just before the
// Auto-Play button (at the game area's right edge on an 800 x 600 screen), over the Menu button,
// which sits just below the digits of the second row. The stake and win figures end where their
// design caption "0" ends when it starts at 256, and may run left to the game area's margin.
constexpr int kFigureLeft = 536;
constexpr int kCreditsFigureRight = kGameAreaWidth - 88;
constexpr int kMenuButtonLeft = 632;
constexpr int kMenuButtonTop = 52;
constexpr int kWagerFigureLeft = 8;
constexpr int kWagerDesignLeft = 256;

// A transparent label in the given font and colour at (left, top), sized to its text.
void StyleLabel(Label& label, const FontStyle& font, Pixel colour, int left, int top)
{
    label.SetFont(font);
    label.SetForeColor(colour);
    label.SetTransparent(true);
    label.Move(left, top);
    label.SetAutoSize(true);
}

// A figure that keeps to a box of its own, from `left` to `right`: every figure up to the 64-bit
// limit shows whole, drawn in a smaller size of its font when it would be wider than the box.
// `alignment` says which edge it keeps.
void StyleFigure(Label& label, const FontStyle& font, Pixel colour, int left, int right, int top, Alignment alignment)
{
    StyleLabel(label, font, colour, left, top); // its height from the font
    label.SetAutoSize(false);
    label.Move(left, top, right - left, label.Height());
    label.SetAlignment(alignment);
    label.SetFitting(TextFitting::ShrinkToFit);
}

// `value` rounded to `decimals` places, without trailing zeros ("84.44", "12.5", "90").
std::string RoundedFigure(double value, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    std::array<char, 400> buffer {};
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    std::string text(buffer.data(), std::size_t(std::max(n, 0)));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

} // namespace

std::vector<std::unique_ptr<ImageControl>> GameWindow::MakeImages(Control* parent, int count)
{
    std::vector<std::unique_ptr<ImageControl>> images;
    for (int i = 0; i < count; ++i) {
        images.push_back(std::make_unique<ImageControl>(parent));
        images.back()->SetVisible(false);
    }
    return images;
}

void GameWindow::MakeWagerRow(Control* parent, std::span<std::unique_ptr<CommandButton>> row)
{
    for (auto& button : row)
        button = std::make_unique<CommandButton>(parent, std::string {}, ButtonStyle::Graphical);
}

Result<std::unique_ptr<GameWindow>> GameWindow::Create(EventLoop& loop, SettingsStore& store, Random& outcomes,
    Random& cosmetic, PerformanceCounter& counter, const std::filesystem::path& assetFolder,
    MachineOptions machineOptions)
{
    auto pictures = GamePictures::Load(assetFolder);
    if (!pictures)
        return Error { pictures.ErrorMessage() };
    return Create(loop, store, outcomes, cosmetic, counter, assetFolder, std::move(pictures.Value()), machineOptions);
}

std::unique_ptr<GameWindow> GameWindow::Create(EventLoop& loop, SettingsStore& store, Random& outcomes,
    Random& cosmetic, PerformanceCounter& counter, const std::filesystem::path& assetFolder, GamePictures pictures,
    MachineOptions machineOptions)
{
    auto window = std::make_unique<GameWindow>(
        ConstructKey {}, loop, store, outcomes, cosmetic, counter, assetFolder, std::move(pictures), machineOptions);
    window->Load();
    return window;
}

GameWindow::GameWindow(ConstructKey, EventLoop& loop, SettingsStore& store, Random& outcomes, Random& cosmetic,
    PerformanceCounter& counter, std::filesystem::path assetFolder, GamePictures pictures,
    MachineOptions machineOptions)
    : Window(loop, "Velmora", WindowFrame::None)
    , m_loop(loop)
    , m_cosmetic(cosmetic)
    , m_counter(counter)
    , m_assetFolder(std::move(assetFolder))
    , m_pictures(std::move(pictures))
    , m_store(store)
    , m_machine(store, outcomes, loop.GetHost(), *this, machineOptions)
    , m_sound(loop, store)
    , gameArea(this, kBackColor)
    , markerPictures(this, "These are the payline markers")
    , reelBox(&gameArea, kBackColor)
    , titlePicture(&gameArea, kBackColor)
    , creditsCaption(&gameArea, "Played")
    , creditsFigure(&gameArea, "0")
    , returnCaption(&gameArea, "Return")
    , returnFigure(&gameArea, "0")
    , percentCaption(&gameArea, "Percent")
    , percentFigure(&gameArea, "0")
    , percentSign(&gameArea, "%")
    , stakeFigure(&gameArea, "0")
    , stakeCaption(&gameArea, "Bet")
    , winFigure(&gameArea, "0")
    , winCaption(&gameArea, "Won")
    , freeGamesInfo(&gameArea)
    , addCreditsHint(&gameArea, "No credits: add credits from the Menu (M)")
    , restartNotice(&gameArea, "Velmora ended during the last game; it was completed at this start")
    , playFreeGamesButton(&gameArea, "Click Here To Play Free Games")
    , doubleUpButton(&gameArea, {}, ButtonStyle::Graphical)
    , menuButtonBox(&gameArea, kBackColor)
    , menuButton(&menuButtonBox, {}, ButtonStyle::Graphical)
    , autoplayButton(this, {}, ButtonStyle::Graphical)
    , playButton(this, "Idle")
    , scoreCardButton(this, {}, ButtonStyle::Graphical)
    , soundButton(this)
    , quitButton(this, "Quit")
    , pollTimer(*this, 50, [this] { OnPoll(); })
    , repaintTimer(*this, 20, [this] { OnRepaintTimer(); })
    , endOfGameTimer(*this, kTimerMilliseconds[0], [this] { m_machine.TimerDue(MachineTimer::EndOfGame); })
    , countUpTimer(*this, kTimerMilliseconds[1], [this] { m_machine.TimerDue(MachineTimer::CountUp); })
    , freeGamesTimer(*this, kTimerMilliseconds[2], [this] { m_machine.TimerDue(MachineTimer::FreeGames); })
{
    SetBackColor(kBackColor);
    Hide();
    SetUpControls();

    SpinLoop::Hooks hooks;
    hooks.onReelsStopped = [this] { m_machine.ReelsStopped(); };
    hooks.keepSpinning = [this] { return m_running; };
    m_spin = std::make_unique<SpinLoop>(m_loop, reelBox, m_cosmetic, m_counter, m_pictures.symbols, std::move(hooks));

    onUnload = [this] { HandleUnload(); };
    onKey = [this](Key key) { return OnKeyPressed(key); };
}

GameWindow::~GameWindow()
{
    // The other windows call back into this one; they go first.
    m_doubleUp.reset();
    m_menu.reset();
}

// The controls as designed: fonts, colours, pictures and sizes. Start-up places them.
void GameWindow::SetUpControls()
{
    gameArea.SetAutoRedraw(true);
    markerPictures.SetVisible(false);
    reelBox.SetAutoRedraw(false);
    titlePicture.SetAutoRedraw(true);
    titlePicture.SetPicture(m_pictures.title, true);
    titlePicture.Move(0, 0);

    StyleLabel(creditsCaption, kFigureFont, kFigureColor, 449, 10);
    StyleFigure(creditsFigure, kFigureFont, kFigureColor, kFigureLeft, kCreditsFigureRight, 10, Alignment::Left);
    StyleLabel(returnCaption, kFigureFont, kFigureColor, 449, 35);
    StyleFigure(returnFigure, kFigureFont, kFigureColor, kFigureLeft, kCreditsFigureRight, 35, Alignment::Left);
    StyleLabel(percentCaption, kFigureFont, kFigureColor, 449, 59);
    StyleLabel(percentFigure, kFigureFont, kFigureColor, kFigureLeft, 59);
    StyleLabel(percentSign, kFigureFont, kFigureColor, 600, 59);
    // The percentage keeps the room from just after its caption up to its "%" sign, right-aligned
    // against the sign; FiguresChanged rounds it to what fits there.
    StyleFigure(percentFigure, kFigureFont, kFigureColor, kPercentFigureLeft, percentSign.Left(), 59, Alignment::Right);

    // The stake and win figures' right edge: where "0" ends, starting at the design's left edge.
    StyleLabel(stakeFigure, kWagerFont, kFigureColor, kWagerDesignLeft, 16);
    const int wagerFigureRight = stakeFigure.Left() + stakeFigure.Width();
    StyleFigure(stakeFigure, kWagerFont, kFigureColor, kWagerFigureLeft, wagerFigureRight, 16, Alignment::Right);
    StyleLabel(stakeCaption, kWagerFont, kFigureColor, 278, 16);
    StyleFigure(winFigure, kWagerFont, kFigureColor, kWagerFigureLeft, wagerFigureRight, 48, Alignment::Right);
    StyleLabel(winCaption, kWagerFont, kFigureColor, 278, 48);

    freeGamesInfo.SetFont(kFreeInfoFont);
    freeGamesInfo.SetForeColor(kFreeInfoColor);
    freeGamesInfo.SetTransparent(true);
    freeGamesInfo.SetAlignment(Alignment::Center);
    freeGamesInfo.Move(13, 58, 553, 27);
    freeGamesInfo.SetVisible(false);

    // Between the figures and the reels, over neither.
    addCreditsHint.SetFont(kHintFont);
    addCreditsHint.SetForeColor(kHintColor);
    addCreditsHint.SetTransparent(true);
    addCreditsHint.SetAlignment(Alignment::Center);
    addCreditsHint.Move(36, 84, 560, 22);
    addCreditsHint.SetVisible(false);
    restartNotice.SetFont(kHintFont);
    restartNotice.SetForeColor(kHintColor);
    restartNotice.SetTransparent(true);
    restartNotice.SetAlignment(Alignment::Center);
    restartNotice.Move(36, 84, 560, 22);
    restartNotice.SetVisible(false);

    for (int i = 1; i <= PayLineMarkers::kMarkerCount; ++i) {
        MarkerOnPicture(i).SetPicture(m_pictures.markerOn[std::size_t(i - 1)]);
        MarkerOffPicture(i).SetPicture(m_pictures.markerOff[std::size_t(i - 1)]);
    }

    for (int i = 1; i <= BetButtonCount(); ++i) {
        BetButton(i).SetPicture(m_pictures.bet[std::size_t(i - 1)]);
        BetButton(i).SetBorder(false);
        BetButton(i).SetSize(kWagerButtonWidth, kWagerButtonHeight);
        BetButton(i).onClick = [this, i] { OnBetClicked(i); };
    }
    for (int i = 1; i <= LinesButtonCount(); ++i) {
        // The chosen line count is the disabled button, which shows the selected look.
        LinesButton(i).SetPicture(m_pictures.lines[std::size_t(i - 1)]);
        LinesButton(i).SetDisabledPicture(m_pictures.linesSelected[std::size_t(i - 1)]);
        LinesButton(i).SetBorder(false);
        LinesButton(i).SetSize(kWagerButtonWidth, kWagerButtonHeight);
        LinesButton(i).SetEnabled(i != 1);
        LinesButton(i).onClick = [this, i] { OnLinesClicked(i); };
    }

    playFreeGamesButton.SetBackColor(kPlayFreeGamesColor);
    playFreeGamesButton.SetFont(kPlayFreeGamesFont);
    playFreeGamesButton.SetVisible(false);
    playFreeGamesButton.onClick = [this] {
        m_machine.ReleaseFreeGames();
        playFreeGamesButton.SetVisible(false);
    };

    doubleUpButton.SetPicture(m_pictures.doubleUp);
    doubleUpButton.SetBorder(false);
    doubleUpButton.SetTransparent(true);
    doubleUpButton.SetVisible(false);
    doubleUpButton.onClick = [this] { OnDoubleUpClicked(); };

    // The box holds only the button, so that the figures above it may run on past it; the button
    // sits 5 pixels lower than the design's 47, clear of the digits of the row above.
    menuButtonBox.SetAutoRedraw(true);
    menuButtonBox.Move(kMenuButtonLeft, kMenuButtonTop, 73, 19);
    menuButton.SetPicture(m_pictures.menu);
    menuButton.SetBorder(false);
    menuButton.SetTransparent(true);
    menuButton.Move(0, 0, 73, 19);
    menuButton.onClick = [this] { OnMenuClicked(); };

    autoplayButton.SetPicture(m_pictures.autoPlay);
    autoplayButton.SetBorder(false);
    autoplayButton.SetTransparent(true);
    autoplayButton.SetSize(m_pictures.autoPlay.Width(), m_pictures.autoPlay.Height());
    autoplayButton.onClick = [this] { m_machine.ToggleAutoplay(); };

    playButton.SetSize(81, 33);
    playButton.SetVisible(false);
    playButton.SetEnabled(false);
    playButton.onClick = [this] { m_machine.PlayGame(); };

    scoreCardButton.SetPicture(m_pictures.scoreCard);
    scoreCardButton.SetBorder(false);
    scoreCardButton.SetTransparent(true);
    scoreCardButton.SetSize(80, 28);
    scoreCardButton.onClick = [this] { OnScoreCardClicked(); };

    // Above the score card, in the look of the quit button below it.
    soundButton.SetSize(80, 24);
    soundButton.onClick = [this] { m_sound.Toggle(); };
    m_sound.onChanged = [this] { ShowSoundState(); };
    ShowSoundState();

    quitButton.SetSize(80, 28);
    quitButton.onClick = [this] { OnQuitClicked(); };
}

void GameWindow::ShowSoundState()
{
    soundButton.SetCaption(m_sound.On() ? "Sound: on" : "Sound: off");
    if (m_menu)
        m_menu->ShowSound();
}

void GameWindow::Load()
{
    // A second copy of the game never gets here: main ends it before the window exists.
    m_machine.SetGameType(GameType::Credits);
    m_spin->InitReels();
    LayOutGameArea();

    for (int line = 1; line <= PayLineMarkers::kMarkerCount; ++line) {
        ImageControl& marker = MarkerImage(line);
        m_payLines.Add(line, marker, MarkerOnPicture(line), MarkerOffPicture(line));
        marker.SetVisible(true);
    }
    m_payLines.PlaceMarkers();
    m_payLines.Show(m_machine.State().linesPlayed);
    // The money the last run left, and the game it may have left in progress.
    m_machine.Resume();

    // Paints are answered once the reels exist: building them yields to the window system.
    onPaint = [this] { HandlePaint(); };
    m_loop.GetHost().SetBorderColour(kBackColor);
    Show();
    HandlePaint();
    menuButtonBox.Invalidate();
    menuButton.Invalidate();
    pollTimer.SetEnabled(true);

    // What the start could not take back, and a settings file that could not be read in full and
    // was copied aside on the way here: the operator is told, over the game as it now stands, before
    // anything is played. A game or gamble the start completed is said on the game itself until the
    // next game starts (its win shows, and Last Games has the whole of it).
    const std::vector<std::string> setAside = m_store.TakeSetAside();
    if (m_machine.StartLeftMoneyAside() || !setAside.empty()) {
        std::string text = m_machine.StartLeftMoneyAside()
            ? "Some of the money in the settings file could not be taken back as it was stored. The game goes on "
              "with what the file supports; the rest is left for the operator, with the file as it was."
            : "Some settings could not be read as they were stored. The game goes on with what could be read; the "
              "file as it was is kept for the operator.";
        for (const std::string& what : m_machine.StartNotices())
            text += "\n\n" + Capitalised(what) + ".";
        for (const std::string& what : setAside)
            text += "\n\n" + what;
        ReportProblem(text);
    } else if (!m_machine.StartNotices().empty()) {
        restartNotice.SetVisible(true);
        UpdateAddCreditsHint();
    }
}

void GameWindow::LayOutGameArea()
{
    gameArea.SetSize(kGameWidth, kGameHeight);
    reelBox.SetSize(kReelBoxWidth, kReelBoxHeight);

    const int screenWidth = m_loop.GetHost().ScreenWidth();
    const int screenHeight = m_loop.GetHost().ScreenHeight();
    Move(0, 0, screenWidth, screenHeight);

    const auto rowLeft = [&](int buttons) { return (gameArea.Width() - WagerRowWidth(std::size_t(buttons))) / 2; };
    for (int i = 1; i <= BetButtonCount(); ++i) {
        BetButton(i).Move(
            rowLeft(BetButtonCount()) + kWagerPitch * (i - 1), kBetRowTop, kWagerButtonWidth, kWagerButtonHeight);
    }
    for (int i = 1; i <= LinesButtonCount(); ++i) {
        LinesButton(i).Move(
            rowLeft(LinesButtonCount()) + kWagerPitch * (i - 1), kLinesRowTop, kWagerButtonWidth, kWagerButtonHeight);
    }
    playFreeGamesButton.SetVisible(false);
    playFreeGamesButton.Move((gameArea.Width() - kWagerRowsWidth) / 2, kLinesRowTop, kWagerRowsWidth,
        kBetRowTop + kWagerButtonHeight - kLinesRowTop);

    gameArea.Move(int(std::floor(screenWidth / 2.0 - gameArea.Width() / 2.0)),
        int(std::floor(screenHeight / 2.0 - gameArea.Height() / 2.0)));
    reelBox.Move(int(std::floor(gameArea.Width() / 2.0 - reelBox.Width() / 2.0)),
        int(std::floor(gameArea.Height() / 2.0 - reelBox.Height() / 2.0)));

    autoplayButton.Move(screenWidth - kSideButtonInset, 0);
    playButton.Move(screenWidth - kSideButtonInset, 150);
    scoreCardButton.Move(screenWidth - kSideButtonInset, screenHeight - 58);
    soundButton.Move(screenWidth - kSideButtonInset, screenHeight - 86);
    quitButton.Move(screenWidth - kSideButtonInset, screenHeight - 30);

    doubleUpButton.Move(35, 510, 100, 72);
}

void GameWindow::HandlePaint() { RequestRepaint(); }

void GameWindow::RequestRepaint() { repaintTimer.SetEnabled(true); }

void GameWindow::OnRepaintTimer()
{
    m_spin->Repaint();
    repaintTimer.SetEnabled(false);
}

void GameWindow::HandleUnload()
{
    // A spin still running when the window system closes the window ends here, not two
    // seconds later.
    m_running = false;
    UnloadEveryWindow();
}

void GameWindow::UnloadEveryWindow()
{
    const std::vector<Window*> windows = m_loop.Windows();
    for (Window* window : windows) {
        if (window->Loaded())
            window->Unload();
    }
}

void GameWindow::OnQuitClicked()
{
    if (!m_machine.State().GameIdle())
        return;
    m_running = false;
    UnloadEveryWindow();
}

void GameWindow::ActivateMainWindow()
{
    Show();
    HandlePaint();
    m_loop.Invalidate();
}

void GameWindow::ReportProblem(const std::string& text)
{
    m_loop.ShowMessageBox("Velmora", text, MessageBoxButtons::Ok);
}

void GameWindow::SetFigureLabel(Label& label, std::string text)
{
    if (label.Caption() != text)
        label.SetCaption(std::move(text));
}

void GameWindow::FiguresChanged()
{
    const GameState& state = m_machine.State();
    // One label, two figures: the player's credits, or in the Percent type the credits staked.
    SetFigureLabel(
        creditsFigure, FormatFigure(state.gameType == GameType::Percent ? state.playedTotal : state.credits));
    SetFigureLabel(returnFigure, FormatFigure(state.returnedTotal));
    SetFigureLabel(percentFigure, PercentFigureText(state.percent));
    SetFigureLabel(winFigure, FormatFigure(state.pendingWin));
    SetFigureLabel(stakeFigure, FormatFigure(state.currentStake));
    UpdateAddCreditsHint();
    if (m_menu && m_menu->Visible())
        m_menu->ShowReturn();
}

std::string GameWindow::PercentFigureText(double percent)
{
    // Two decimals, or fewer when they would not fit before the "%" sign; the machine keeps the
    // exact value. A whole number too long even for the label's smallest size (a return of more
    // than about 10^12 %, on a nearly unplayed machine) is given in powers of ten.
    const Font* font = m_loop.Fonts().Get(kFigureFont);
    std::string text;
    for (int decimals = 2; decimals >= 0; --decimals) {
        text = RoundedFigure(percent, decimals);
        if (!font || font->Measure(text).width <= percentFigure.Width())
            return text;
    }
    FontStyle smallest = kFigureFont;
    smallest.pointSize = Label::kSmallestPoints;
    const Font* smallestFont = m_loop.Fonts().Get(smallest);
    if (smallestFont && smallestFont->Measure(text).width > percentFigure.Width()) {
        std::array<char, 32> buffer {};
        const int n = std::snprintf(buffer.data(), buffer.size(), "%.3g", percent);
        text.assign(buffer.data(), std::size_t(std::max(n, 0)));
    }
    return text;
}

void GameWindow::UpdateAddCreditsHint()
{
    const GameState& state = m_machine.State();
    addCreditsHint.SetVisible(state.gameType == GameType::Credits && state.credits == 0 && state.pendingWin == 0
        && state.GameIdle() && !m_machine.WinBeingGambled() && state.freeGamesToGo <= 0 && !restartNotice.Visible());
}

} // namespace velmora
