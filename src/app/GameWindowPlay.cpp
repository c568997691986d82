// The main window as the machine's view: the clicks it forwards, what it shows when the machine
// tells it, the timers it runs for the machine, and the menu, score card and double-up it opens.

#include "app/GameWindow.h"
#include "operator/ScoreCardWindow.h"
#include "platform/ProgramEnd.h"

#include <algorithm>

namespace velmora {

// ---- The player's clicks ---------------------------------------------------------------------

void GameWindow::OnBetClicked(int button)
{
    const auto at = std::size_t(button - 1);
    if (!m_machine.PlayAtBet(kBetsPerLine.at(at)))
        return;
    for (int i = 1; i <= BetButtonCount(); ++i) {
        const auto other = std::size_t(i - 1);
        BetButton(i).SetPicture(i == button ? m_pictures.betSelected[other] : m_pictures.bet[other]);
    }
}

void GameWindow::OnLinesClicked(int button)
{
    // A win still being counted up does not hold the lines back.
    if (m_spin->Spinning() || !m_machine.ChooseLines(kLineChoices.at(std::size_t(button - 1))))
        return;
    // The chosen line count is the disabled button, which shows the selected look.
    for (int i = 1; i <= LinesButtonCount(); ++i)
        LinesButton(i).SetEnabled(i != button);
    m_payLines.Show(m_machine.State().linesPlayed);
}

void GameWindow::OnMenuClicked()
{
    if (m_machine.State().GameIdle())
        ShowMenu(MenuReason::Asked);
}

void GameWindow::OnScoreCardClicked()
{
    if (!m_machine.State().GameIdle())
        return;
    // The card is drawn on the first opening and kept; each opening gets a fresh window,
    // unloaded again by its exit button.
    if (!m_scoreCard)
        m_scoreCard = ScoreCardWindow::PaintCard(m_loop, m_pictures.symbols, m_pictures.title);
    ScoreCardWindow::Create(m_loop, *m_scoreCard)->ShowModal();
}

void GameWindow::OnDoubleUpClicked()
{
    if (!m_doubleUp) {
        auto made = DoubleUpWindow::Create(m_loop, *this, m_assetFolder);
        if (!made) {
            // The win stays where it is: nothing has been taken from it yet.
            ReportProblem(made.ErrorMessage());
            return;
        }
        m_doubleUp = std::move(made.Value());
        // Its two amounts show whole however many digits a gamble brings them to (seven digits
        // are wider than their boxes at the amounts' size).
        m_doubleUp->gambleAmountLabel.SetFitting(TextFitting::ShrinkToFit);
        m_doubleUp->gambleToWinLabel.SetFitting(TextFitting::ShrinkToFit);
    }
    if (!m_machine.StartGamble())
        return;
    m_doubleUp->Open();
}

bool GameWindow::OnKeyPressed(Key key)
{
    switch (key) {
    case Key::Space:
    case Key::Enter: {
        // The series' own button while a won series waits for it; otherwise the lit bet.
        if (playFreeGamesButton.ShownOnScreen())
            return m_loop.ClickFromKey(playFreeGamesButton);
        const auto lit = std::find(kBetsPerLine.begin(), kBetsPerLine.end(), m_machine.State().betPerLine);
        if (lit == kBetsPerLine.end())
            return false;
        return m_loop.ClickFromKey(BetButton(int(lit - kBetsPerLine.begin()) + 1));
    }
    case Key::A:
        return m_loop.ClickFromKey(autoplayButton);
    case Key::M:
        return m_loop.ClickFromKey(menuButton);
    case Key::P:
        return m_loop.ClickFromKey(scoreCardButton);
    case Key::G:
        return m_loop.ClickFromKey(doubleUpButton);
    case Key::V:
        return m_loop.ClickFromKey(soundButton);
    default:
        return false;
    }
}

void GameWindow::OnPoll()
{
    // The spin of a game runs inside the poll until its reels stop.
    m_spin->RunWhileSpinning();
    m_machine.Poll();
}

// ---- What the machine asks -------------------------------------------------------------------

void GameWindow::GameTypeChanged(GameType type)
{
    const bool percent = type == GameType::Percent;
    creditsCaption.SetCaption(percent ? "Played" : "Credits");
    for (Label* label : { &returnCaption, &returnFigure, &percentCaption, &percentFigure, &percentSign })
        label->SetVisible(percent);
    UpdateAddCreditsHint();
}

void GameWindow::ShowDoubleUpOffer(bool offered) { doubleUpButton.SetVisible(offered); }

void GameWindow::ShowWinFigure(bool shown) { winFigure.SetVisible(shown); }

void GameWindow::ShowAutoplay(bool on)
{
    autoplayButton.SetPicture(on ? m_pictures.autoPlayStop : m_pictures.autoPlay);
}

void GameWindow::ShowGameRunning(bool running)
{
    playButton.SetCaption(running ? "Playing..." : "Idle");
    if (running)
        restartNotice.SetVisible(false);
}

void GameWindow::StartReels(const std::array<int, kReelCount>& startStops, int rowOrder)
{
    m_spin->SetRowOrder(rowOrder);
    m_spin->SetUpSpin(startStops, kSymbolsToAnimate);
    m_spin->Timer().SetEnabled(true);
}

void GameWindow::ShowStoppedReels(const std::array<int, kReelCount>& stopStops, int rowOrder)
{
    m_spin->SetRowOrder(rowOrder);
    m_spin->ShowStopped(stopStops);
    RequestRepaint();
}

void GameWindow::ClearWinLines()
{
    m_spin->GetWinLines().ClearWinLines();
    // The markers show the lines of the game about to be played (until now they may have shown a
    // game completed at start-up).
    m_payLines.Show(m_machine.State().linesPlayed);
}

void GameWindow::ShowWinLines(const SpinScore& score, int linesPlayed)
{
    // The game's own lines: a game completed at start-up is drawn on the lines it was played on,
    // while the lines chosen for the next game start afresh.
    m_payLines.Show(linesPlayed);
    m_spin->GetWinLines().ShowWins(score, linesPlayed);
}

void GameWindow::PlaySound(std::string_view fileName) { m_loop.PlaySound(std::string(fileName), MissingSound::Silent); }

void GameWindow::OpenMenu() { ShowMenu(MenuReason::StakeShort); }

void GameWindow::ShowMenu(MenuReason reason)
{
    if (!m_menu) {
        auto made = OperatorMenu::Create(m_loop, m_machine, m_assetFolder, m_pictures.symbols, &m_sound);
        if (!made) {
            ReportProblem(made.ErrorMessage());
            return;
        }
        m_menu = std::move(made.Value());
    }
    m_menu->Open(reason);
}

Timer& GameWindow::MachineTimerOf(MachineTimer timer)
{
    switch (timer) {
    case MachineTimer::EndOfGame:
        return endOfGameTimer;
    case MachineTimer::CountUp:
        return countUpTimer;
    case MachineTimer::FreeGames:
        break;
    }
    return freeGamesTimer;
}

void GameWindow::SetTimer(MachineTimer timer, bool running) { MachineTimerOf(timer).SetEnabled(running); }

void GameWindow::ShowFreeGames(FreeGamesScreen screen)
{
    FreeGamesInfoChanged();

    const auto showWagerRows = [this](bool shown) {
        for (int i = 1; i <= BetButtonCount(); ++i)
            BetButton(i).SetVisible(shown);
        for (int i = 1; i <= LinesButtonCount(); ++i)
            LinesButton(i).SetVisible(shown);
    };
    const std::int64_t won = m_machine.State().freeGamesWon;
    switch (screen) {
    case FreeGamesScreen::SeriesWon:
        showWagerRows(false);
        playFreeGamesButton.SetVisible(true);
        freeGamesInfo.SetVisible(true);
        break;
    case FreeGamesScreen::SeriesEnded:
        showWagerRows(true);
        playFreeGamesButton.SetVisible(false);
        if (won > 0)
            freeGamesInfo.SetCaption(std::to_string(won) + " won in free games");
        break;
    case FreeGamesScreen::Wager:
        showWagerRows(true);
        playFreeGamesButton.SetVisible(false);
        freeGamesInfo.SetVisible(false);
        break;
    }
}

void GameWindow::FreeGamesInfoChanged()
{
    const GameState& state = m_machine.State();
    std::string text = freeGamesInfo.Caption();
    if (state.freeGamesToGo > 1)
        text = std::to_string(state.freeGamesToGo) + " free games to go";
    else if (state.freeGamesToGo == 1)
        text = "1 free game to go";
    else if (state.freeGamesToGo == 0)
        text.clear();
    if (state.freeGamesWon > 0)
        text += " - " + std::to_string(state.freeGamesWon) + " won in free games";
    freeGamesInfo.SetCaption(std::move(text));
}

// ---- What the double-up window asks ------------------------------------------------------------

std::optional<Gamble> GameWindow::OpenGamble() const { return m_machine.OpenGamble(); }

std::optional<CardOutcome> GameWindow::GambleOn(GambleChoice choice) { return m_machine.GambleOn(choice); }

void GameWindow::TakeWin() { m_machine.TakeWin(); }

void GameWindow::MoneyNotSaved(const std::string& why)
{
    // Every step before this one is on disk whole, and nothing is written after it: the next start
    // takes the credits back as they stood before it.
    ProgramEnd::AfterMessage(m_loop, "Velmora",
        "The credits could not be saved, so the game ends now and no credit is lost. Velmora takes "
        "back the credits as they were before this step when it starts again.\n\n"
            + why,
        1);
}

} // namespace velmora
