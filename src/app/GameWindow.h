#pragma once
// The main window: the game area with the reels, the wager buttons, the figures and the side
// buttons. It shows the machine (game/Machine.h) and forwards the player's clicks to it; the rules
// and the money live there. It owns the reels' spin loop, the pay-line markers, the timers the
// machine runs on and, once opened, the operator menu and the double-up window.
//
// The window covers the host's screen. The 800 x 600 game area sits centred in it; the side
// buttons follow the screen's right edge. The display mode itself is never changed.
//
// Keys stand for the clicks they name and are refused wherever those clicks are: Space or Enter
// the lit bet button (or the button that plays a won series of free games), A Auto-Play, M Menu,
// P Scorecard, G Double Up; V the sound button, which says whether the sound is on. They reach the
// window only while it is the one in front.

#include "app/GamePictures.h"
#include "doubleup/DoubleUpClient.h"
#include "doubleup/DoubleUpWindow.h"
#include "game/Machine.h"
#include "game/MachineView.h"
#include "game/SoundSetting.h"
#include "operator/OperatorMenu.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Frame.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/PerformanceCounter.h"
#include "platform/PictureBox.h"
#include "platform/Random.h"
#include "platform/Result.h"
#include "platform/SettingsStore.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "reelview/PayLineMarkers.h"
#include "reelview/ReelBox.h"
#include "reelview/SpinLoop.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

class GameWindow : public Window, public MachineView, public DoubleUpClient {
    struct ConstructKey {
        explicit ConstructKey() = default;
    };

public:
    static constexpr int kGameWidth = kGameAreaWidth;
    static constexpr int kGameHeight = kGameAreaHeight;
    // The game area's grey, the reel box's own.
    static constexpr Pixel kBackColor = kReelBoxBackColour;
    static constexpr Pixel kForeColor = FromBgr(0x00FFC0C0);
    static constexpr Pixel kFigureColor = Rgb(255, 255, 0);
    static constexpr Pixel kFreeInfoColor = Rgb(255, 128, 255);
    static constexpr Pixel kPlayFreeGamesColor = Rgb(255, 128, 128);

    // Loads the pictures, builds and lays out the window and shows it. The machine draws every
    // outcome from `outcomes` (the operating system's generator in the game, a seeded one in
    // tests); the reels draw their blur from `cosmetic` alone, so the animation never shifts an
    // outcome. The error names a picture that could not be loaded. The game takes the machine's
    // default options.
    static Result<std::unique_ptr<GameWindow>> Create(EventLoop& loop, SettingsStore& store, Random& outcomes,
        Random& cosmetic, PerformanceCounter& counter, const std::filesystem::path& assetFolder,
        MachineOptions machineOptions = {});
    // The same with the pictures already loaded (start-up checks every asset first).
    static std::unique_ptr<GameWindow> Create(EventLoop& loop, SettingsStore& store, Random& outcomes, Random& cosmetic,
        PerformanceCounter& counter, const std::filesystem::path& assetFolder, GamePictures pictures,
        MachineOptions machineOptions = {});
    GameWindow(ConstructKey, EventLoop& loop, SettingsStore& store, Random& outcomes, Random& cosmetic,
        PerformanceCounter& counter, std::filesystem::path assetFolder, GamePictures pictures,
        MachineOptions machineOptions);
    ~GameWindow() override;

    Machine& GetMachine() { return m_machine; }
    const GameState& State() const { return m_machine.State(); }

    // ---- What the machine asks of its view ----------------------------------------------------
    void FiguresChanged() override;
    void GameTypeChanged(GameType type) override;
    void ShowDoubleUpOffer(bool offered) override;
    void ShowWinFigure(bool shown) override;
    void ShowAutoplay(bool on) override;
    void ShowGameRunning(bool running) override;
    void StartReels(const std::array<int, kReelCount>& startStops, int rowOrder) override;
    void ShowStoppedReels(const std::array<int, kReelCount>& stopStops, int rowOrder) override;
    void ClearWinLines() override;
    void ShowWinLines(const SpinScore& score, int linesPlayed) override;
    void PlaySound(std::string_view fileName) override;
    void OpenMenu() override;
    void SetTimer(MachineTimer timer, bool running) override;
    void ShowFreeGames(FreeGamesScreen screen) override;
    void FreeGamesInfoChanged() override;
    void MoneyNotSaved(const std::string& why) override;

    // ---- What the double-up window asks ------------------------------------------------------
    std::optional<Gamble> OpenGamble() const override;
    std::optional<CardOutcome> GambleOn(GambleChoice choice) override;
    void TakeWin() override;
    void ActivateMainWindow() override;

    // ---- Access for the other windows and for tests -------------------------------------------
    bool Spinning() const { return m_spin->Spinning(); }
    // False once Quit or the window system has ended the game.
    bool Running() const { return m_running; }
    SpinLoop& Spin() { return *m_spin; }
    PayLineMarkers& PayLines() { return m_payLines; }
    const GamePictures& Pictures() const { return m_pictures; }
    SoundSwitch& Sound() { return m_sound; }
    // The operator menu and the double-up window; nullptr until first opened.
    OperatorMenu* Menu() { return m_menu.get(); }
    DoubleUpWindow* DoubleUp() { return m_doubleUp.get(); }
    Pixel ForeColor() const { return kForeColor; }
    // The timer the machine runs for `timer`.
    Timer& MachineTimerOf(MachineTimer timer);

    // Buttons 1.. of the wager rows, left to right; the marker image of each pay line 1..9 in the
    // game area, and each line's on and off picture holders.
    static constexpr int BetButtonCount() { return int(kBetsPerLine.size()); }
    static constexpr int LinesButtonCount() { return int(kLineChoices.size()); }
    CommandButton& BetButton(int button) { return *m_betButtons.at(std::size_t(button - 1)); }
    CommandButton& LinesButton(int button) { return *m_linesButtons.at(std::size_t(button - 1)); }
    ImageControl& MarkerImage(int line) { return *m_markerImages.at(std::size_t(line - 1)); }
    ImageControl& MarkerOnPicture(int line) { return *m_markerOnPictures.at(std::size_t(line - 1)); }
    ImageControl& MarkerOffPicture(int line) { return *m_markerOffPictures.at(std::size_t(line - 1)); }

private:
    void SetUpControls();
    void Load();
    // Sizes and places the game area, the reel box, the wager rows and the side buttons for the
    // screen size the platform reports.
    void LayOutGameArea();
    void ReportProblem(const std::string& text);
    void SetFigureLabel(Label& label, std::string text);
    void UnloadEveryWindow();
    void RequestRepaint();

    // The controls' handlers.
    void HandlePaint();
    void HandleUnload();
    void OnPoll();
    void OnRepaintTimer();
    void OnBetClicked(int button);
    void OnLinesClicked(int button);
    void OnMenuClicked();
    void OnScoreCardClicked();
    void OnDoubleUpClicked();
    void OnQuitClicked();
    bool OnKeyPressed(Key key);
    void ShowMenu(MenuReason reason);
    // The line that says to add credits shows at 0 credits between games in the Credits type.
    void UpdateAddCreditsHint();
    // The sound button's caption follows the switch, and so does the menu's choice.
    void ShowSoundState();
    std::string PercentFigureText(double percent);

    // Control arrays, made in painting order by the member initialisers below.
    static std::vector<std::unique_ptr<ImageControl>> MakeImages(Control* parent, int count);
    // One control for each bet per line and for each line choice of the pay math.
    template<typename Item> using BetRow = std::array<std::unique_ptr<Item>, kBetsPerLine.size()>;
    template<typename Item> using LinesRow = std::array<std::unique_ptr<Item>, kLineChoices.size()>;
    static void MakeWagerRow(Control* parent, std::span<std::unique_ptr<CommandButton>> row);
    template<typename Row> static Row MakeWagerRow(Control* parent)
    {
        Row row;
        MakeWagerRow(parent, row);
        return row;
    }

    EventLoop& m_loop;
    Random& m_cosmetic;
    PerformanceCounter& m_counter;
    std::filesystem::path m_assetFolder;
    GamePictures m_pictures;
    std::optional<Surface> m_scoreCard; // drawn on the first opening of the score card
    SettingsStore& m_store;
    Machine m_machine;
    SoundSwitch m_sound;
    bool m_running = true; // false once the window system or Quit ends the program

public:
    // ---- Controls, in painting order (later ones on top) -----------------------------------
    PictureBox gameArea;
    velmora::Frame markerPictures; // never shown: holds the markers' on and off pictures
    PictureBox reelBox;
    PictureBox titlePicture;
    Label creditsCaption; // "Credits", or "Played" in the Percent type
    Label creditsFigure;  // the player's credits, or the credits played in the Percent type
    Label returnCaption;
    Label returnFigure;
    Label percentCaption;
    Label percentFigure;
    Label percentSign;
    Label stakeFigure;
    Label stakeCaption;
    Label winFigure;
    Label winCaption;
    Label freeGamesInfo;
    Label addCreditsHint; // at 0 credits: add credits from the Menu
    Label restartNotice;  // the start completed what the last run left open, until the next game

private:
    std::vector<std::unique_ptr<ImageControl>> m_markerImages = MakeImages(&gameArea, PayLineMarkers::kMarkerCount);
    std::vector<std::unique_ptr<ImageControl>> m_markerOnPictures
        = MakeImages(&markerPictures, PayLineMarkers::kMarkerCount);
    std::vector<std::unique_ptr<ImageControl>> m_markerOffPictures
        = MakeImages(&markerPictures, PayLineMarkers::kMarkerCount);
    LinesRow<CommandButton> m_linesButtons = MakeWagerRow<LinesRow<CommandButton>>(&gameArea);
    BetRow<CommandButton> m_betButtons = MakeWagerRow<BetRow<CommandButton>>(&gameArea);

public:
    CommandButton playFreeGamesButton;
    CommandButton doubleUpButton;
    PictureBox menuButtonBox;
    CommandButton menuButton;
    CommandButton autoplayButton;
    CommandButton playButton; // hidden default button: plays a game; its caption follows the spin
    CommandButton scoreCardButton;
    CommandButton soundButton; // shows whether the sound is on; a click (or V) switches it
    CommandButton quitButton;

    Timer pollTimer;
    Timer repaintTimer;
    Timer endOfGameTimer;
    Timer countUpTimer;
    Timer freeGamesTimer;

private:
    std::unique_ptr<SpinLoop> m_spin;
    PayLineMarkers m_payLines;
    std::unique_ptr<OperatorMenu> m_menu;
    std::unique_ptr<DoubleUpWindow> m_doubleUp;
};

} // namespace velmora
