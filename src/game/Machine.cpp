#include "game/Machine.h"

#include "assets/AssetNames.h"
#include "game/GameDraw.h"
#include "game/MachineAudit.h"
#include "game/PersistentSettings.h"
#include "platform/Stderr.h"

#include <cmath>

namespace velmora {

namespace {

// A step that moves the meters by these amounts and changes no record.
MoneyStep MeterStep(std::int64_t in, std::int64_t out, std::int64_t played, std::int64_t won)
{
    MoneyStep step;
    step.meters.in = in;
    step.meters.out = out;
    step.meters.played = played;
    step.meters.won = won;
    return step;
}

// What the machine credit is topped up to when a stake would not leave it above 0.
constexpr std::int64_t kMachineCreditFloat = 5000;
} // namespace

Machine::Machine(SettingsStore& store, Random& outcomes, WallClock& clock, MachineView& view, MachineOptions options)
    : m_store(store)
    , m_outcomes(outcomes)
    , m_clock(clock)
    , m_view(view)
    , m_record(store)
    , m_options(options)
{
}

bool Machine::CanPlay() const
{
    return m_state.machineCredit >= m_state.Stake() && m_state.countUpRemaining == 0 && m_state.GameIdle();
}

void Machine::PlayGame()
{
    // While a win is being gambled nothing starts and nothing is banked: the gamble's result is
    // still to come back as the pending win, and the gambled stake is no longer the player's.
    // Nothing starts either once the money could not be saved.
    if (WinBeingGambled() || m_saveFailed)
        return;

    const int stake = m_state.Stake();
    if (!(m_state.machineCredit > stake))
        m_state.machineCredit = kMachineCreditFloat;

    std::int64_t banked = 0;
    if (m_state.gameType == GameType::Credits) {
        // Once banked, the win is the player's credits and no longer a win to gamble.
        banked = m_state.pendingWin;
        if (banked != 0)
            WithdrawDoubleUpOffer();
        m_state.credits = SaturatingAdd(m_state.credits, banked);
        m_state.pendingWin = 0;
        if (m_state.credits < stake) {
            if (banked != 0)
                Save(MeterStep(0, 0, 0, banked));
            m_view.FiguresChanged();
            m_view.OpenMenu();
            StopAutoplay();
            return;
        }
    }

    if (!CanPlay()) {
        if (banked != 0)
            Save(MeterStep(0, 0, 0, banked));
        m_view.FiguresChanged();
        return;
    }

    WithdrawDoubleUpOffer();
    const bool freeGame = m_state.freeGamesToGo > 0;
    if (m_state.freeGamesToGo <= 0)
        m_view.ShowFreeGames(FreeGamesScreen::Wager);
    m_state.phase = GamePhase::Spinning;
    m_view.ShowWinFigure(false);
    m_state.currentStake = stake;
    // A free game stakes nothing.
    std::int64_t staked = 0;
    if (!freeGame) {
        if (m_state.gameType == GameType::Percent) {
            m_state.playedTotal += stake;
        } else {
            m_state.credits -= stake;
            staked = stake;
        }
    }
    UpdatePercent();
    if (m_state.freeGamesToGo == 0)
        m_state.freeGamesToGo = kNoFreeGamesSeries;
    m_view.ClearWinLines();
    m_view.SetTimer(MachineTimer::CountUp, false);
    if (m_state.freeGamesToGo != kNoFreeGamesSeries)
        m_state.freeGamesToGo -= 1;
    m_view.FreeGamesInfoChanged();
    m_view.ShowGameRunning(true);

    const GameDraw draw = GameDraw::From(m_outcomes);
    m_startStops = draw.startStops;
    m_state.rowOrder = draw.rowOrder;
    m_stopStops = draw.StopStops();
    m_freeGamesToGoInSpin = m_state.freeGamesToGo;

    // The stake, the banked win, the games counter and the game itself are recorded together
    // before the reels move.
    m_gameInProgress = GameInProgress { { m_clock.SecondsSince1970(), m_state.gameType, freeGame, m_state.linesPlayed,
                                            m_state.betPerLine, freeGame ? 0 : stake, m_state.rowOrder },
        m_startStops, 0 };
    MoneyStep start = MeterStep(0, 0, staked, banked);
    start.gameStarted = m_gameInProgress;
    Save(std::move(start));
    if (m_saveFailed) {
        // A game whose start is not on disk does not spin (one that is completes at the next
        // start), and the money shown stays what the file holds.
        m_state.credits = SaturatingAdd(m_state.credits, staked - banked);
        m_state.pendingWin = banked;
        m_view.FiguresChanged();
        return;
    }
    m_gameInProgress.gamesCountAfter = m_record.GamesCounted();
    m_view.FiguresChanged();
    m_view.StartReels(m_startStops, m_state.rowOrder);
}

bool Machine::PlayAtBet(int betPerLine)
{
    if (!m_state.GameIdle() || WinBeingGambled())
        return false;
    FinishCountUpAtOnce();
    m_state.betPerLine = betPerLine;
    PlayGame();
    return true;
}

bool Machine::ChooseLines(int linesPlayed)
{
    if (!m_state.GameIdle() || WinBeingGambled())
        return false;
    m_state.linesPlayed = linesPlayed;
    return true;
}

void Machine::ToggleAutoplay()
{
    if (m_state.autoplayOn) {
        StopAutoplay();
        return;
    }
    if (m_saveFailed)
        return;
    m_state.autoplayOn = true;
    m_view.ShowAutoplay(true);
    FinishCountUpAtOnce();
    PlayGame();
}

void Machine::FinishCountUpAtOnce()
{
    if (m_state.phase != GamePhase::CountingUp || m_state.countUpRemaining <= 0)
        return;
    m_state.machineCredit += m_state.countUpRemaining;
    m_state.returnedTotal += m_state.countUpRemaining;
    m_state.countUpRemaining = 0;
    m_view.SetTimer(MachineTimer::CountUp, false);
    SettlePhase();
    UpdatePercent();
    m_view.FiguresChanged();
}

void Machine::StopAutoplay()
{
    m_state.autoplayOn = false;
    m_view.ShowAutoplay(false);
}

void Machine::ReleaseFreeGames() { m_state.freeGamesReleased = true; }

void Machine::Poll()
{
    if (m_state.freeGamesToGo <= 0)
        m_state.freeGamesReleased = false;
    if (CanPlay() && m_state.freeGamesToGo > 0 && m_state.freeGamesReleased)
        m_view.SetTimer(MachineTimer::FreeGames, true);
    if (m_state.freeGamesToGo == kNoFreeGamesSeries)
        m_state.freeGamesWon = 0;

    if (m_state.autoplayOn && m_state.phase == GamePhase::Idle && m_state.countUpRemaining == 0)
        PlayGame();
}

void Machine::ReelsStopped()
{
    if (m_state.phase != GamePhase::Spinning)
        return;
    m_state.phase = GamePhase::EndOfGame;
    m_score = ScoreStops(m_stopStops, m_state.rowOrder);
    m_lastGameWin = SpinCredits(m_score, m_state.linesPlayed, m_state.betPerLine);
    m_state.doubleUpOffer = m_lastGameWin;

    // Three or more scatters arm a series when none runs, with the count the game awards (none by
    // the game's rule).
    if (ScattersWin(m_score.scatterCount) && m_state.freeGamesToGo == kNoFreeGamesSeries) {
        m_state.freeGamesToGo = kFreeGamesAwarded;
        if (m_freeGamesToGoInSpin == kNoFreeGamesSeries)
            m_state.freeGamesToGo = m_options.freeGamesAwarded;
    }
    m_view.FiguresChanged();
    m_view.SetTimer(MachineTimer::EndOfGame, true);
    m_view.ShowGameRunning(false);
}

void Machine::TimerDue(MachineTimer timer)
{
    switch (timer) {
    case MachineTimer::EndOfGame:
        m_view.SetTimer(MachineTimer::EndOfGame, false);
        EndOfGame();
        break;
    case MachineTimer::CountUp:
        CountUpTick();
        break;
    case MachineTimer::FreeGames:
        m_view.SetTimer(MachineTimer::FreeGames, false);
        PlayGame();
        break;
    }
}

void Machine::EndOfGame()
{
    if (m_state.phase != GamePhase::EndOfGame)
        return;
    m_view.ShowWinLines(m_score, m_state.linesPlayed);
    const std::int64_t win = m_lastGameWin;
    if (win > 0) {
        m_view.PlaySound(assets::SoundName(assets::kWinSound));
        CountUpWins(win);
        m_state.pendingWin = win;
        m_view.ShowWinFigure(true);
    }
    // The win is pending from here on, recorded with the game's end and its place in the journal.
    m_newestGame = RecallOf(m_gameInProgress, GameEnding::Played, m_score);
    MoneyStep end;
    end.gameEnded = true;
    end.gamePlayed = m_newestGame;
    Save(std::move(end));

    if (m_state.freeGamesToGo >= 0 && m_state.freeGamesToGoBefore > 0)
        m_state.freeGamesWon += win;
    if (m_state.freeGamesToGo > m_state.freeGamesToGoBefore)
        m_view.ShowFreeGames(FreeGamesScreen::SeriesWon);
    if (m_state.freeGamesToGo <= 0)
        m_view.ShowFreeGames(FreeGamesScreen::SeriesEnded);
    m_state.freeGamesToGoBefore = m_state.freeGamesToGo;

    m_state.phase = GamePhase::Idle;
    SettlePhase();
    UpdateDoubleUpOffer();
    m_view.FiguresChanged();
}

void Machine::CountUpWins(std::int64_t credits)
{
    // A count-up still running (the double-up came back before the won game's count-up had
    // finished) is completed at once, so none of its credits are lost.
    if (m_state.countUpRemaining > 0) {
        m_state.machineCredit += m_state.countUpRemaining;
        m_state.returnedTotal += m_state.countUpRemaining;
        m_state.countUpRemaining = 0;
    }

    m_state.countUpRemaining = credits;
    // A tenth, rounded to the nearest whole credit with halves to the even one.
    m_state.countUpStep = std::int64_t(std::nearbyint(double(credits) / 10.0));
    if (m_state.countUpStep < 1)
        m_state.countUpStep = 1;
    m_view.SetTimer(MachineTimer::CountUp, true);
    SettlePhase();
    m_view.FiguresChanged();
}

void Machine::CountUpTick()
{
    if (m_state.countUpRemaining == 0) {
        m_view.SetTimer(MachineTimer::CountUp, false);
        UpdatePercent();
        m_view.FiguresChanged();
        return;
    }
    if (m_state.countUpRemaining < m_state.countUpStep)
        m_state.countUpStep = m_state.countUpRemaining;
    m_state.machineCredit += m_state.countUpStep;
    m_state.returnedTotal += m_state.countUpStep;
    m_state.countUpRemaining -= m_state.countUpStep;
    SettlePhase();
    m_view.FiguresChanged();
}

void Machine::SettlePhase()
{
    if (m_state.phase == GamePhase::Idle || m_state.phase == GamePhase::CountingUp)
        m_state.phase = m_state.countUpRemaining > 0 ? GamePhase::CountingUp : GamePhase::Idle;
}

void Machine::UpdatePercent()
{
    // With nothing played yet (a win counted up right after switching to Percent) there is no
    // percentage to show: the figure stays as it is.
    if (m_state.gameType == GameType::Credits || m_state.returnedTotal == 0 || m_state.playedTotal == 0)
        return;
    m_state.percent = double(m_state.returnedTotal) / double(m_state.playedTotal) * 100;
    m_view.FiguresChanged();
}

void Machine::UpdateDoubleUpOffer()
{
    m_view.ShowDoubleUpOffer(m_state.doubleUpOffer > 0 && m_state.freeGamesToGo == kNoFreeGamesSeries);
}

void Machine::WithdrawDoubleUpOffer()
{
    // A game between its start and its end-of-game step offers nothing yet; the offer its win
    // will bring is its own and stays.
    if (!m_state.GameIdle())
        return;
    m_state.doubleUpOffer = 0;
    m_view.ShowDoubleUpOffer(false);
}

std::optional<Gamble> Machine::StartGamble()
{
    if (m_saveFailed || m_state.doubleUpOffer <= 0 || m_state.freeGamesToGo != kNoFreeGamesSeries || !m_state.GameIdle()
        || WinBeingGambled())
        return std::nullopt;
    const std::int64_t stake = m_state.doubleUpOffer;
    m_state.returnedTotal -= stake;
    m_state.pendingWin = stake;
    m_state.doubleUpOffer = 0;
    m_state.phase = GamePhase::Gambling;
    m_gamble = Gamble(stake);
    MoneyStep step;
    if (m_state.gameType == GameType::Credits)
        step.meters.gambled = stake;
    Save(std::move(step));
    m_view.ShowDoubleUpOffer(false);
    m_view.FiguresChanged();
    if (m_saveFailed)
        return std::nullopt;
    return m_gamble;
}

std::optional<CardOutcome> Machine::GambleOn(GambleChoice choice)
{
    if (!WinBeingGambled() || !m_gamble || m_gamble->Over() || !choice.Valid() || m_saveFailed)
        return std::nullopt;
    const GambleCard card { choice.onSuit, choice.value, DrawCardSuit(m_outcomes) };
    const Gamble before = *m_gamble;
    const bool won = m_gamble->Settle(card);
    m_newestGame.cards.push_back(card);
    MoneyStep step;
    step.newestUpdated = m_newestGame;
    Save(std::move(step));
    if (m_saveFailed) {
        // The card is not on disk, so it is not shown either: the gamble stands as it was.
        *m_gamble = before;
        m_newestGame.cards.pop_back();
        return std::nullopt;
    }
    return CardOutcome { card, won, *m_gamble };
}

std::optional<std::int64_t> Machine::TakeWin()
{
    if (!WinBeingGambled() || !m_gamble)
        return std::nullopt;
    const std::int64_t amount = m_gamble->Amount();
    m_state.phase = GamePhase::Idle;
    m_gamble.reset();
    CountUpWins(amount);
    if (m_state.gameType == GameType::Credits)
        m_state.pendingWin = amount;
    m_newestGame.gambleResult = amount;
    MoneyStep journal;
    journal.newestUpdated = m_newestGame;
    if (m_state.gameType == GameType::Credits)
        journal.meters.gambleReturned = amount;
    Save(std::move(journal));
    m_view.FiguresChanged();
    return amount;
}

ReturnMeters Machine::ReturnTotals() const
{
    ReturnMeters totals;
    (void)m_store.Inspect(
        kMeterApplication, [&](const SettingsEdit& edit) { totals = AuditRecord(edit, std::nullopt).forReturn; });
    return totals;
}

bool Machine::AddCredits(std::int64_t amount)
{
    std::int64_t onTheMachine = 0;
    if (m_saveFailed || amount < 0 || __builtin_add_overflow(m_state.credits, m_state.pendingWin, &onTheMachine)
        || __builtin_add_overflow(onTheMachine, amount, &onTheMachine))
        return false;
    m_state.credits += amount;
    Save(MeterStep(amount, 0, 0, 0));
    m_view.FiguresChanged();
    return true;
}

std::int64_t Machine::PayOut()
{
    if (WinBeingGambled() || m_saveFailed)
        return 0;
    const std::int64_t paid = SaturatingAdd(m_state.pendingWin, m_state.credits);
    const std::int64_t banked = m_state.pendingWin;
    m_state.credits = 0;
    m_state.pendingWin = 0;
    Save(MeterStep(0, paid, 0, banked));
    WithdrawDoubleUpOffer();
    m_view.FiguresChanged();
    return paid;
}

bool Machine::SetGameType(GameType type)
{
    // A game's or a gamble's money belongs to the type it began in: they end first.
    if (!CreditsSettled())
        return false;
    // What belongs to the type being left is settled or ended before the figures restart: the
    // rest of a count-up would run on into the new type's returned total, a series won in one
    // type would play free in the other, and a win of one type is never gambled in the other.
    FinishCountUpAtOnce();
    EndFreeGames();
    WithdrawDoubleUpOffer();
    if (m_state.credits != 0 || m_state.pendingWin != 0) {
        if (m_state.gameType == GameType::Credits)
            PayOut();
        if (m_saveFailed)
            return false;
    }
    m_state.currentStake = 0;
    m_state.pendingWin = 0;
    m_state.credits = 0;
    m_state.playedTotal = 0;
    m_state.returnedTotal = 0;
    m_state.percent = 0;
    m_view.FiguresChanged();
    m_state.gameType = type;
    m_view.GameTypeChanged(type);
    return true;
}

void Machine::EndFreeGames()
{
    if (m_state.freeGamesToGo == kNoFreeGamesSeries && m_state.freeGamesToGoBefore <= 0)
        return;
    m_state.freeGamesToGo = kNoFreeGamesSeries;
    m_state.freeGamesToGoBefore = 0;
    m_state.freeGamesReleased = false;
    m_state.freeGamesWon = 0;
    m_view.SetTimer(MachineTimer::FreeGames, false);
    m_view.ShowFreeGames(FreeGamesScreen::Wager);
    m_view.FreeGamesInfoChanged();
}

void Machine::Save(MoneyStep step)
{
    // The Percent type measures the return and holds no money.
    if (m_state.gameType == GameType::Credits) {
        step.money.credits = m_state.credits;
        step.money.pendingWin = WinBeingGambled() ? 0 : m_state.pendingWin;
        step.money.gambled = WinBeingGambled() && m_gamble ? m_gamble->Amount() : 0;
    }
    if (m_saveFailed)
        return;
    if (!m_record.Write(step)) {
        MoneyNotSaved();
        return;
    }
    if (step.gamePlayed || step.newestUpdated)
        ++m_journalChanges;
}

void Machine::MoneyNotSaved()
{
    // From here on nothing is written, so the file keeps the last step that was: what a start
    // recovers from is the money as it stood before this step, whole.
    m_saveFailed = true;
    if (m_state.autoplayOn) {
        m_state.autoplayOn = false;
        m_view.ShowAutoplay(false);
    }
    m_view.MoneyNotSaved(m_store.LastFailure());
}

void Machine::Resume()
{
    const Recovery recovery = m_record.Recover();
    m_startNotices = recovery.notes;
    m_startNotices.insert(m_startNotices.end(), recovery.notTaken.begin(), recovery.notTaken.end());
    m_startLeftMoneyAside = !recovery.notTaken.empty();
    for (const std::string& note : m_startNotices)
        SayOnStderr(note);
    if (!recovery.written) {
        MoneyNotSaved();
        return;
    }
    // From here the file is this machine's: one that vanishes or is replaced under it is a failed
    // money step, never a new, empty machine.
    m_store.Guard(kMeterApplication);
    m_state.credits = recovery.money.credits;
    m_state.pendingWin = recovery.money.pendingWin;
    if (const auto& game = recovery.completedGame) {
        m_state.rowOrder = game->rowOrder;
        m_state.currentStake = game->stake;
        m_view.ShowStoppedReels(game->stopStops, game->rowOrder);
        m_view.ShowWinLines(ScoreStops(game->stopStops, game->rowOrder), game->linesPlayed);
    }
    m_view.ShowWinFigure(m_state.pendingWin > 0 || recovery.completedGame.has_value());
    m_view.FiguresChanged();
}

} // namespace velmora
