// The wager rows and the side buttons of the main window: bet and lines, autoplay, the menu,
// the score card and the double-up.

#include "app/Form1.h"
#include "operator/ScoreCardWindow.h"

namespace velmora {

void Form1::cmdBet_Click(int Index)
{
    if (m_spin->Spinning() || !m_state.GameIdle || m_state.CountUpRemaining != 0)
        return;
    for (int i = 1; i <= 5; ++i) {
        const std::size_t at = std::size_t(i - 1);
        cmdBet(i).SetPicture(i == Index ? m_pictures.betSelected[at] : m_pictures.bet[at]);
    }
    m_state.BetPerLine = kBetsPerLine.at(std::size_t(Index - 1));
    PlayGame();
}

void Form1::cmdPlayLines_Click(int Index)
{
    // A win still being counted up does not hold the lines back.
    if (m_spin->Spinning() || !m_state.GameIdle)
        return;
    for (int i = 1; i <= 5; ++i)
        cmdPlayLines(i).SetEnabled(i != Index);
    for (int i = 1; i <= 5; ++i)
        picLineNumbers(i).SetVisible(false);
    m_state.LinesPlayed = kLineChoices.at(std::size_t(Index - 1));
    m_payLines.Show(m_state.LinesPlayed);
}

void Form1::AutoPlay_Click()
{
    if (m_state.AutoPlayOn) {
        m_state.AutoPlayOn = false;
        AutoPlay.SetPicture(m_pictures.autoPlay);
    } else {
        m_state.AutoPlayOn = true;
        AutoPlay.SetPicture(m_pictures.autoPlayStop);
        PlayGame();
    }
}

void Form1::Command1_Click() { PlayGame(); }

void Form1::Command2_Click()
{
    if (m_state.GameIdle)
        ShowMenu();
}

void Form1::ShowMenu()
{
    if (!m_menu) {
        auto made = OperatorMenu::Create(m_loop, *this, m_meter, m_assetFolder);
        if (!made) {
            ReportProblem(made.ErrorMessage());
            return;
        }
        m_menu = std::move(made.Value());
    }
    m_menu->Show();
}

void Form1::cmdScoreCard_Click()
{
    if (!m_state.GameIdle)
        return;
    // The card is drawn on the first opening and kept; each opening gets a fresh window,
    // unloaded again by its exit button.
    if (!m_scoreCard) {
        Result<Surface> painted = ScoreCardWindow::PaintCard(m_loop, m_assetFolder);
        if (!painted) {
            ReportProblem(painted.ErrorMessage());
            return;
        }
        m_scoreCard = std::move(painted.Value());
    }
    ScoreCardWindow::Create(m_loop, *m_scoreCard)->ShowModal();
}

void Form1::cmdDoubleUp_Click()
{
    if (!m_doubleUp) {
        auto made = DoubleUpWindow::Create(m_loop, *this, m_random, m_assetFolder);
        if (!made) {
            // The win stays where it is: nothing has been taken from it yet.
            ReportProblem(made.ErrorMessage());
            return;
        }
        m_doubleUp = std::move(made.Value());
    }
    const std::int64_t stake = m_state.DoubUpStake;
    m_state.returnedTotal -= stake;
    m_state.lastWin = stake;
    m_doubleUp->SetGambleAmount(stake);
    m_doubleUp->Show();
    cmdDoubleUp.SetVisible(false);
    m_state.DoubUpStake = 0;
    RefreshFigures();
}

bool Form1::DoubleUpOpen() const { return m_doubleUp && m_doubleUp->Loaded() && m_doubleUp->Visible(); }

void Form1::WithdrawDoubleUpOffer()
{
    // A game between its start and its end-of-game step offers nothing yet; the offer its win
    // will bring is its own and stays.
    if (!m_state.GameIdle)
        return;
    m_state.DoubUpStake = 0;
    cmdDoubleUp.SetVisible(false);
}

void Form1::SetWonValue(std::int64_t credits)
{
    m_state.lastWin = credits;
    RefreshFigures();
}

} // namespace velmora
