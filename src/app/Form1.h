#pragma once
// The main window: the game area with the reels, the wager buttons, the credit display and the
// side buttons, and every procedure that carries a game from the bet click to the counted-up
// win. It owns the game's state, the reels' spin loop, the pay-line markers, the credit meters
// and, once opened, the operator menu and the double-up window.
//
// The window covers the host's screen. The 800 x 600 game area sits centred in it; the side
// buttons follow the screen's right edge. The display mode itself is never changed.

#include "app/GamePictures.h"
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
#include "doubleup/DoubleUpClient.h"
#include "doubleup/DoubleUpWindow.h"
#include "game/GameState.h"
#include "operator/MenuClient.h"
#include "game/SpinLoop.h"
#include "operator/CreditMeters.h"
#include "operator/OperatorMenu.h"
#include "scoring/PayLineMarkers.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class Form1 : public Window, public DoubleUpClient, public MenuClient {
    struct ConstructKey {
        explicit ConstructKey() = default;
    };

public:
    static constexpr int kGameWidth = kGameAreaWidth;
    static constexpr int kGameHeight = kGameAreaHeight;
    static constexpr Pixel kBackColor = Rgb(64, 64, 64);
    static constexpr Pixel kForeColor = FromBgr(0x00FFC0C0);
    static constexpr Pixel kFigureColor = Rgb(255, 255, 0);
    static constexpr Pixel kFreeInfoColor = Rgb(255, 128, 255);
    static constexpr Pixel kGoPlayFreeColor = Rgb(255, 128, 128);
    // The imgPay image that marks pay line 1..9 (at [0..8]).
    static constexpr std::array<int, 9> MarkerOrder { 4, 2, 18, 6, 10, 12, 8, 14, 16 };

    // Loads the pictures, builds and lays out the window and runs its load handler; the window
    // is shown when this returns. `random` must already be seeded (from the OS entropy in the
    // game, from a fixed seed in tests). The error names a picture that could not be loaded.
    static Result<std::unique_ptr<Form1>> Create(EventLoop& loop, SettingsStore& store, Random& random,
        PerformanceCounter& counter, const std::filesystem::path& assetFolder);
    // The same with the pictures already loaded (start-up checks every asset first).
    static std::unique_ptr<Form1> Create(EventLoop& loop, SettingsStore& store, Random& random,
        PerformanceCounter& counter, const std::filesystem::path& assetFolder, GamePictures pictures);
    Form1(ConstructKey, EventLoop& loop, SettingsStore& store, Random& random, PerformanceCounter& counter,
        std::filesystem::path assetFolder, GamePictures pictures);
    ~Form1() override;

    // ---- The game's procedures ------------------------------------------------------------
    // Starts a game when the state allows it (after banking the pending win in the Credits type).
    void PlayGame();
    void DoOnEndOfGameAfterDelay();
    // Counts `Credits` into the machine credit and the returned total, a tenth per 100 ms.
    void CountUpWins(std::int64_t Credits) override;
    bool CanPlay() const;
    void ShowPercent();
    void UpdateDoubleUpButton();
    void FreeGamesDisplay(const std::string& operation);
    void UpdateFreeGamesInfo();
    void ShowDebugStats();
    // The screen's size as the game found it. The display mode itself is never switched: the
    // host scales the game area instead, so nothing needs restoring when the game ends.
    void ReadDesktopSize();

    // ---- MenuClient and DoubleUpClient ----------------------------------------------------
    GameState& State() override { return m_state; }
    const GameState& State() const { return m_state; }
    void SetGameType(bool percent) override;
    void WithdrawDoubleUpOffer() override;
    void RefreshFigures() override;
    bool WinBeingGambled() override { return DoubleUpOpen(); }
    bool PercentMode() const override { return m_state.PercentMode; }
    void SetWonValue(std::int64_t credits) override;
    void ActivateMainWindow() override;

    // ---- Handlers (what the controls and timers run) --------------------------------------
    void Form_Paint();
    void Form_Unload();
    void LowStressPoll_Timer();
    void RepaintTimer_Timer();
    void tmrEndOfGame_Timer();
    void tmrCountUpWins_Timer();
    void tmrFreeGames_Timer();
    void cmdBet_Click(int Index);
    void cmdPlayLines_Click(int Index);
    void cmdGoPlayFree_Click();
    void AutoPlay_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdScoreCard_Click();
    void cmdDoubleUp_Click();
    void QuitCommand_Click();

    // ---- Access for the other windows and for tests ----------------------------------------
    bool Spinning() const { return m_spin->Spinning(); }
    SpinLoop& Spin() { return *m_spin; }
    PayLineMarkers& PayLines() { return m_payLines; }
    CreditMeters& Meters() { return m_meter; }
    const GamePictures& Pictures() const { return m_pictures; }
    // The operator menu and the double-up window; nullptr until first opened.
    OperatorMenu* Menu() { return m_menu.get(); }
    DoubleUpWindow* DoubleUp() { return m_doubleUp.get(); }
    bool DoubleUpOpen() const;
    int SavedDesktopWidth() const { return m_savedDesktopWidth; }
    int SavedDesktopHeight() const { return m_savedDesktopHeight; }
    Pixel ForeColor() const { return kForeColor; }
    // How many free games three or more scatters award. The game's rule is none (kFreeGamesAwarded);
    // tests set a positive count to play a whole series.
    void SetFreeGamesAwarded(int count) { m_freeGamesAwarded = count; }

    CommandButton& cmdBet(int Index) { return *m_cmdBet.at(std::size_t(Index - 1)); }
    CommandButton& cmdPlayLines(int Index) { return *m_cmdPlayLines.at(std::size_t(Index - 1)); }
    PictureBox& picLineNumbers(int Index) { return *m_picLineNumbers.at(std::size_t(Index - 1)); }
    ImageControl& imgPay(int Index) { return *m_imgPay.at(std::size_t(Index - 1)); }
    ImageControl& imgPayEnabled(int Index) { return *m_imgPayEnabled.at(std::size_t(Index - 1)); }
    ImageControl& imgPayDisabled(int Index) { return *m_imgPayDisabled.at(std::size_t(Index - 1)); }

private:
    void SetUpControls();
    void Form_Load();
    // The layout part of the reels' set-up: sizes and places the game area, the reel box, the
    // wager rows and the side buttons for the screen size the platform reports.
    void LayOutGameArea();
    void ShowMenu();
    void ReportProblem(const std::string& text);
    void OnReelsStopped();
    void SetFigureLabel(Label& label, std::string text);
    void UnloadEveryWindow();

    // Control arrays, made in painting order by the member initialisers below.
    static std::vector<std::unique_ptr<ImageControl>> MakeImages(Control* parent, int count);
    static std::array<std::unique_ptr<CommandButton>, 5> MakeWagerRow(Control* parent);
    static std::array<std::unique_ptr<PictureBox>, 5> MakeLineNumbers(Control* parent);

    EventLoop& m_loop;
    SettingsStore& m_store;
    Random& m_random;
    PerformanceCounter& m_counter;
    std::filesystem::path m_assetFolder;
    GamePictures m_pictures;
    std::optional<Surface> m_scoreCard; // drawn on the first opening of the score card
    GameState m_state;
    CreditMeters m_meter;

public:
    // ---- Controls, in painting order (later ones on top) -----------------------------------
    PictureBox GameContainer;
    velmora::Frame PayLineMarkerPictures; // never shown: holds the markers' enabled and disabled pictures
    PictureBox Target;
    PictureBox Picture1;
    Label Label5;
    Label played;
    Label label8;
    Label scored;
    Label Label9;
    Label percent;
    Label Label1;
    Label lblBetValue;
    Label lblBet;
    Label lblWonValue;
    Label lblWon;
    Label lblCredits;
    Label lblCreditValue;
    Label dbgPlayedLabel;
    Label dbgPlayedVal;
    Label dbgScoredLabel;
    Label dbgScoredVal;
    Label dbgReturnPercentLabel;
    Label dbgReturnPercentVal;
    Label lblFreeInfo;

private:
    static constexpr int kPayImages = 20;
    std::vector<std::unique_ptr<ImageControl>> m_imgPay = MakeImages(&GameContainer, kPayImages);
    std::vector<std::unique_ptr<ImageControl>> m_imgPayEnabled = MakeImages(&PayLineMarkerPictures, kPayImages);
    std::vector<std::unique_ptr<ImageControl>> m_imgPayDisabled = MakeImages(&PayLineMarkerPictures, kPayImages);
    std::array<std::unique_ptr<CommandButton>, 5> m_cmdPlayLines = MakeWagerRow(&GameContainer);
    std::array<std::unique_ptr<CommandButton>, 5> m_cmdBet = MakeWagerRow(&GameContainer);
    std::array<std::unique_ptr<PictureBox>, 5> m_picLineNumbers = MakeLineNumbers(&GameContainer);

public:
    CommandButton cmdGoPlayFree;
    CommandButton cmdDoubleUp;
    PictureBox picContainer;
    CommandButton Command2; // the menu button
    CommandButton AutoPlay;
    CommandButton Command1; // hidden default button; its caption mirrors the spin
    CommandButton cmdScoreCard;
    CommandButton QuitCommand;

    Timer LowStressPoll;
    Timer RepaintTimer;
    Timer tmrEndOfGame;
    Timer tmrCountUpWins;
    Timer tmrFreeGames;

private:
    std::unique_ptr<SpinLoop> m_spin;
    PayLineMarkers m_payLines;
    std::unique_ptr<OperatorMenu> m_menu;
    std::unique_ptr<DoubleUpWindow> m_doubleUp;
    int m_savedDesktopWidth = 0;
    int m_savedDesktopHeight = 0;
    int m_freeGamesAwarded = kFreeGamesAwarded;
    int m_freeGamesToGoInSpin = -1; // FreeGamesToGo while the reels spin, to tell a new trigger
};

} // namespace velmora
