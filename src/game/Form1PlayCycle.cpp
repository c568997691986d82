// The play cycle of the main window: the game start, the 50 ms poll, the end of the game and the
// count-up of the win, the return percentage.

#include "app/Form1.h"
#include "assets/AssetNames.h"
#include "operator/PersistentSettings.h"

#include <cmath>

namespace velmora {

void Form1::PlayGame()
{
    // While a win is being gambled nothing starts and nothing is banked: the gamble's result is
    // still to come back as the pending win, and the gambled stake is no longer the player's.
    if (DoubleUpOpen())
        return;

    const int stake = m_state.Stake();
    if (!(m_state.machineCredit > stake))
        m_state.machineCredit = 5000;

    if (!m_state.PercentMode) {
        // Once banked, the win is the player's credits and no longer a win to gamble.
        if (m_state.lastWin != 0)
            WithdrawDoubleUpOffer();
        m_state.credits = SaturatingAdd(m_state.credits, m_state.lastWin);
        m_meter.AddToCreditsWon(m_state.lastWin);
        m_state.lastWin = 0;
        if (m_state.credits < stake) {
            RefreshFigures();
            ShowMenu();
            m_state.AutoPlayOn = false;
            AutoPlay.SetPicture(m_pictures.autoPlay);
            return;
        }
    }

    if (!(m_state.machineCredit >= stake && !Spinning() && m_state.CountUpRemaining == 0 && m_state.GameIdle)) {
        RefreshFigures();
        return;
    }

    WithdrawDoubleUpOffer();
    CountGamePlayed(m_store);
    if (m_state.FreeGamesToGo <= 0)
        FreeGamesDisplay("reset");
    m_state.GameIdle = false;
    lblWonValue.SetVisible(false);
    m_state.currentStake = stake;
    if (m_state.FreeGamesToGo <= 0) {
        if (m_state.PercentMode) {
            m_state.playedTotal += stake;
        } else {
            m_state.credits -= stake;
            m_meter.AddToCreditsPlayed(stake);
        }
    }
    ShowPercent();
    if (m_state.FreeGamesToGo == 0)
        m_state.FreeGamesToGo = -1;
    ShowDebugStats();
    m_spin->GetWinLines().ClearWinLines();
    tmrCountUpWins.SetEnabled(false);
    if (m_state.FreeGamesToGo != -1)
        m_state.FreeGamesToGo -= 1;
    UpdateFreeGamesInfo();
    Command1.SetCaption("Playing...");

    std::array<int, 5> startSymbols {};
    for (int& start : startSymbols)
        start = m_random.Choose(kStopsPerReel);
    m_state.RowOrder = m_random.Choose(kRowOrderCount);
    m_spin->SetUpSpin(startSymbols, kSymbolsToAnimate);
    m_freeGamesToGoInSpin = m_state.FreeGamesToGo;
    RefreshFigures();
    m_spin->Timer().SetEnabled(true);
}

bool Form1::CanPlay() const
{
    return m_state.machineCredit >= m_state.Stake() && m_state.CountUpRemaining == 0 && !m_spin->Spinning()
        && m_state.GameIdle;
}

void Form1::LowStressPoll_Timer()
{
    if (m_state.FreeGamesToGo <= 0)
        m_state.FreeGamesReleased = false;
    if (CanPlay() && m_state.FreeGamesToGo > 0 && m_state.FreeGamesReleased)
        tmrFreeGames.SetEnabled(true);
    if (m_state.FreeGamesToGo == -1)
        m_state.FreeGamesWon = 0;

    m_spin->RunWhileSpinning();

    if (m_state.AutoPlayOn && !m_spin->Spinning() && m_state.CountUpRemaining == 0 && m_state.GameIdle)
        PlayGame();
}

void Form1::OnReelsStopped()
{
    // A trigger arms the series with the count the game awards (none by the game's rule).
    if (m_freeGamesToGoInSpin == -1 && m_state.FreeGamesToGo == kFreeGamesAwarded
        && m_spin->GetScoring().ScatterCount() >= 3)
        m_state.FreeGamesToGo = m_freeGamesAwarded;
    tmrEndOfGame.SetEnabled(true);
}

void Form1::tmrEndOfGame_Timer()
{
    tmrEndOfGame.SetEnabled(false);
    DoOnEndOfGameAfterDelay();
}

void Form1::DoOnEndOfGameAfterDelay()
{
    WinLines& winLines = m_spin->GetWinLines();
    const Scoring& scoring = m_spin->GetScoring();

    winLines.MarkScatters();
    std::int64_t win = 0;
    for (int line = 1; line <= m_state.LinesPlayed; ++line) {
        win += std::int64_t(scoring.LineWins(line)) * m_state.BetPerLine;
        if (scoring.LineWins(line) != 0 && !scoring.BelowScatterPay(line))
            winLines.DrawWinLine(line);
    }

    if (win > 0) {
        m_loop.GetHost().PlaySound(std::string(assets::SoundName(assets::kWinSound)), MissingSound::Silent);
        CountUpWins(win);
        m_state.lastWin = win;
        lblWonValue.SetVisible(true);
    }

    if (m_state.FreeGamesToGo >= 0 && m_state.PrevFreeGamesToGo > 0)
        m_state.FreeGamesWon += win;
    if (m_state.FreeGamesToGo > m_state.PrevFreeGamesToGo)
        FreeGamesDisplay("set");
    if (m_state.FreeGamesToGo <= 0)
        FreeGamesDisplay("show");
    m_state.PrevFreeGamesToGo = m_state.FreeGamesToGo;

    UpdateDoubleUpButton();
    m_state.GameIdle = true;
    RefreshFigures();
}

void Form1::CountUpWins(std::int64_t Credits)
{
    // A count-up still running (the double-up came back before the won game's count-up had
    // finished) is completed at once, so none of its credits are lost.
    if (m_state.CountUpRemaining > 0) {
        m_state.machineCredit += m_state.CountUpRemaining;
        m_state.returnedTotal += m_state.CountUpRemaining;
        m_state.CountUpRemaining = 0;
    }

    m_state.CountUpRemaining = Credits;
    // A tenth, rounded to the nearest whole credit with halves to the even one.
    m_state.CountUpStep = std::int64_t(std::nearbyint(double(Credits) / 10.0));
    if (m_state.CountUpStep < 1)
        m_state.CountUpStep = 1;
    tmrCountUpWins.SetEnabled(true);
    RefreshFigures();
}

void Form1::tmrCountUpWins_Timer()
{
    if (m_state.CountUpRemaining == 0) {
        tmrCountUpWins.SetEnabled(false);
        ShowPercent();
        RefreshFigures();
        return;
    }
    if (m_state.CountUpRemaining < m_state.CountUpStep)
        m_state.CountUpStep = m_state.CountUpRemaining;
    m_state.machineCredit += m_state.CountUpStep;
    m_state.returnedTotal += m_state.CountUpStep;
    m_state.CountUpRemaining -= m_state.CountUpStep;
    RefreshFigures();
}

void Form1::ShowPercent()
{
    // With nothing played yet (a win counted up right after switching to Percent) there is no
    // percentage to show: the figure stays as it is.
    if (!m_state.PercentMode || m_state.returnedTotal == 0 || m_state.playedTotal == 0)
        return;
    m_state.percent = double(m_state.returnedTotal) / double(m_state.playedTotal) * 100;
    RefreshFigures();
}

void Form1::UpdateDoubleUpButton() { cmdDoubleUp.SetVisible(m_state.DoubUpStake > 0 && m_state.FreeGamesToGo == -1); }

void Form1::SetGameType(bool percentType)
{
    // A win of one type is never gambled in the other: a Percent win would become credits.
    WithdrawDoubleUpOffer();
    m_state.currentStake = 0;
    m_state.lastWin = 0;
    m_state.credits = 0;
    m_state.playedTotal = 0;
    m_state.returnedTotal = 0;
    m_state.percent = 0;
    RefreshFigures();

    m_state.PercentMode = percentType;
    Label5.SetCaption(percentType ? "Played" : "Credits");
    for (Label* label : { &label8, &scored, &Label9, &percent, &Label1 })
        label->SetVisible(percentType);
}

} // namespace velmora
