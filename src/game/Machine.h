#pragma once
// The slot machine without its windows: the credits and the pending win, the wager and its stake,
// the play cycle from the bet to the counted-up win, the free games, autoplay, the double-up offer
// and the gamble itself, the credit meters and the games counter, and each game's random draws.
//
// It shows nothing itself. It tells a MachineView what changed and what to show (the reels to
// spin from the stops it drew, a sound, the menu); the view calls it back when the reels have
// stopped and when a timer it was asked to run comes due. A test builds one with a recording view
// and a settings store in a scratch folder, and plays whole games in microseconds.

#include "game/CreditMeters.h"
#include "game/Gamble.h"
#include "game/GameState.h"
#include "game/MachineRecord.h"
#include "game/MachineView.h"
#include "game/RealisedReturn.h"
#include "paytable/PayMath.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/WallClock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// What a machine is built with besides its store, generator and view; the game takes the defaults.
struct MachineOptions {
    // How many free games three or more scatters award (the game's rule: kFreeGamesAwarded).
    int freeGamesAwarded = kFreeGamesAwarded;
};

class Machine {
public:
    // Every stop, row order and card is drawn from `outcomes`: the operating system's generator in
    // the game (SystemRandom), a seeded one in tests. `clock` dates the games of the journal (the
    // host in the game, a fixed clock in tests). The view is told nothing until the first action.
    Machine(SettingsStore& store, Random& outcomes, WallClock& clock, MachineView& view, MachineOptions options = {});

    const GameState& State() const { return m_state; }
    GamePhase Phase() const { return m_state.phase; }

    // ---- The player ----------------------------------------------------------------------
    // Starts a game at the chosen lines and bet when the machine allows it. In the Credits type it
    // first banks the pending win; a stake the credits cannot cover then opens the menu and stops
    // autoplay.
    void PlayGame();
    // A bet button: refused (false, nothing changed) from a game's start to its end of game and
    // during a gamble; otherwise a count-up still running is finished at once, the bet per line
    // becomes `betPerLine` and a game is played.
    bool PlayAtBet(int betPerLine);
    // A lines button: refused (false) during a game; a count-up does not hold it back.
    bool ChooseLines(int linesPlayed);
    // Switching autoplay on finishes a count-up still running at once and plays a game.
    void ToggleAutoplay();
    // The player asks for the free games of a triggered series to be played.
    void ReleaseFreeGames();

    // ---- The double-up ------------------------------------------------------------------------
    // The double-up button: the offered win becomes the stake of a new gamble and is no longer
    // pending. Returns the gamble as it starts, or nothing when no offer stands.
    std::optional<Gamble> StartGamble();
    // A guess in the open gamble: the machine draws the card from its outcome generator, settles
    // it and records it with the amount it leaves, in one step, before anything is shown. Returns
    // what to show; nothing (and no card drawn) when no gamble takes a card (none open, or over),
    // the choice is not a colour or suit, or the card could not be recorded.
    std::optional<CardOutcome> GambleOn(GambleChoice choice);
    // Ends the open gamble with what it holds (the stake, what the cards won, or 0 after a loss):
    // it is counted up and, in the Credits type, becomes the pending win. Returns that amount, or
    // nothing when no gamble was open.
    std::optional<std::int64_t> TakeWin();
    // The gamble in the double-up, while one is open.
    const std::optional<Gamble>& OpenGamble() const { return m_gamble; }

    // ---- Start-up ------------------------------------------------------------------------
    // Takes back the money the last run left and completes what it left open (a game in progress
    // is shown stopped where it was recorded, its win pending). Said on stderr when anything had to
    // be recovered.
    void Resume();
    // What the last Resume recovered, and what it found in the file but could not take back, for
    // the player and the operator to read.
    const std::vector<std::string>& StartNotices() const { return m_startNotices; }
    // Whether Resume left anything of the file aside (the operator has something to reconcile).
    bool StartLeftMoneyAside() const { return m_startLeftMoneyAside; }

    // Whether a money step could not be written (nor the recovery at start): the view was told
    // (MachineView::MoneyNotSaved), nothing is written any more, and no game, gamble, credit or
    // payout starts. The file holds the money as it stood before that step, which the next start
    // takes back.
    bool SaveFailed() const { return m_saveFailed; }
    // The journal of the last games, newest first.
    std::vector<RecalledGame> LastGames() const { return m_record.LastGames(); }
    // The totals the realised return is worked out from, as the file holds them now (read the way
    // the audit reads them).
    ReturnMeters ReturnTotals() const;
    // Goes up whenever this run writes to the journal (a game played, a card or a gamble's end),
    // so a window showing it can tell when to read it again.
    std::uint64_t JournalChanges() const { return m_journalChanges; }

    // ---- The operator --------------------------------------------------------------------
    // Every credit of the player is credits or a pending win: no game's win is still to come and
    // no win is in the double-up.
    bool CreditsSettled() const { return m_state.GameIdle() && !WinBeingGambled(); }
    bool WinBeingGambled() const { return m_state.phase == GamePhase::Gambling; }
    // Adds credits and records them in the meters. Refused (false, nothing changed) when the
    // credits with the pending win could not hold them all: a sum held at the 64-bit limit would
    // meter credits that are not on the machine.
    bool AddCredits(std::int64_t amount);
    // Pays out the credits and the pending win (refused during a gamble); returns what was paid.
    std::int64_t PayOut();
    // Switches the game type, after settling or ending what belongs to the type it leaves: a
    // count-up still running is added at once, a free-games series ends, the double-up offer
    // ends, and the player's credits and pending win are paid out through the meters (the menu
    // asks first). The figures then restart at 0. Refused (false, nothing changed) while a game
    // is in progress or a win is gambled.
    bool SetGameType(GameType type);

    // ---- The view's call-backs ------------------------------------------------------------
    void ReelsStopped();
    void TimerDue(MachineTimer timer);
    // The 50 ms poll: the free games' release and autoplay.
    void Poll();
    // The win on offer is no longer the player's to gamble (banked, paid out, or of the other game
    // type). A game in progress keeps the offer its win will bring.
    void WithdrawDoubleUpOffer();

    // Counts `credits` into the machine credit and the returned total, a tenth per count-up tick;
    // a count-up still running is completed at once first. The end of game and the gamble's
    // return count their wins up through it.
    void CountUpWins(std::int64_t credits);
    // The return percentage from the returned and played totals (Percent type, once both are set).
    void UpdatePercent();

private:
    // Tests set the state directly to start from a given moment, and read what the last game drew
    // (tests/support/MachineStateAccess.h).
    friend struct MachineStateAccess;

    bool CanPlay() const;
    void EndOfGame();
    void CountUpTick();
    void UpdateDoubleUpOffer();
    void StopAutoplay();
    // Ends a free-games series, triggered or running, and shows the wager again.
    void EndFreeGames();
    // A player who asks for the next game while a win is counted up does not wait for it: the
    // rest of the count-up is added at once, as a second count-up does. Nothing during a game or a
    // gamble.
    void FinishCountUpAtOnce();
    // After a count-up ends or starts: CountingUp while credits are being counted, else Idle
    // (a gamble or a game in progress is left as it is).
    void SettlePhase();
    // Writes the money as it now stands, with the meter movements and records of `step`; when it
    // cannot, the machine stops taking money (SaveFailed).
    void Save(MoneyStep step);
    void MoneyNotSaved();

    SettingsStore& m_store;
    Random& m_outcomes;
    WallClock& m_clock;
    MachineView& m_view;
    MachineRecord m_record;
    std::optional<Gamble> m_gamble; // while a win is gambled
    GameInProgress m_gameInProgress;
    RecalledGame m_newestGame; // the journal entry of the last game, for its gamble
    GameState m_state;
    MachineOptions m_options;
    int m_freeGamesToGoInSpin = kNoFreeGamesSeries; // freeGamesToGo while the reels spin, to tell a new trigger
    std::array<int, kReelCount> m_startStops {};
    std::array<int, kReelCount> m_stopStops {};
    SpinScore m_score;
    std::int64_t m_lastGameWin = 0;
    std::uint64_t m_journalChanges = 0;
    bool m_saveFailed = false;
    std::vector<std::string> m_startNotices;
    bool m_startLeftMoneyAside = false;
};

} // namespace velmora
