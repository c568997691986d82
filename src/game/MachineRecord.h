#pragma once
// The machine's money on disk: the credits, the pending win and the amount in an open gamble, kept
// in the meters' file and always written in one atomic step with the meter movements they balance
// against. A win enters CredWon when it is banked into the credits, so the file satisfies at every
// moment
//     credits = CredIn + CredWon - CredOut - CredPlayed,
// with the pending win and the gambled amount (wins not banked yet) recorded beside. Where a start
// could not reconcile the file, what the meters count beyond the credits it took back is recorded
// as Unreconciled, and the identity reads credits = CredIn + CredWon - CredOut - CredPlayed -
// Unreconciled from then on.
// The same step records a game's start (before its reels move), its end (into the journal of the
// last ten games) and each card of a gamble (before it is shown). At start-up Recover completes
// whatever the last run left unfinished.

#include "game/CreditMeters.h"
#include "game/GameRecord.h"
#include "platform/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The player's money as stored (all 0 in the Percent type, which measures and holds no money).
struct SavedMoney {
    std::int64_t credits = 0;
    std::int64_t pendingWin = 0;
    std::int64_t gambled = 0;
};

// One atomic step: the meter movements, the money after them, and the records that go with them.
struct MoneyStep {
    MeterChanges meters;
    SavedMoney money;
    std::optional<GameInProgress> gameStarted; // recorded until the game ends
    bool gameEnded = false;                    // the game's record is removed
    std::optional<RecalledGame> gamePlayed;    // becomes the newest game of the journal
    std::optional<RecalledGame> newestUpdated; // replaces the newest game (a gamble's cards and result)
};

// What a start found and did.
struct Recovery {
    SavedMoney money;                          // after recovery: nothing gambled, nothing in progress
    std::optional<RecalledGame> completedGame; // the game that was in progress, now completed
    std::vector<std::string> notes;            // what was recovered
    // What the file held that could not be taken back (a damaged, duplicated or contradicted
    // figure): the file as it was is kept aside, and the difference between the meters and the
    // credits taken back is kept beside the meters as Unreconciled, never paid out.
    std::vector<std::string> notTaken;
    bool written = true; // false when the recovered money is in memory only
};

class MachineRecord {
public:
    explicit MachineRecord(SettingsStore& store) : m_store(store) { }

    // Writes the step; false (with a message from the store) when it could not be written whole.
    // A game's start moves the games counter in the same write (its GameInProgress record carries
    // the count), and then the counter's own file is set to match.
    [[nodiscard]] bool Write(const MoneyStep& step);
    // Reads the money and completes what the last run left open, taking back only what the rest
    // of the file agrees with:
    // - the credits when they balance with the meters (less Unreconciled); when they do not, or one
    //   side cannot be read (a damaged, out-of-range, negative or duplicated figure), the smaller of
    //   the readable figures, and the difference is kept beside the meters as Unreconciled;
    // - the pending win when it is what the journal's newest game won (or its gamble returned);
    // - an open gamble's amount when it is what the newest game's win comes to after its recorded
    //   cards (the last card was recorded before it was shown), as the pending win;
    // - a game in progress, scored from its recorded stops, when its stake is its wager's (a free
    //   game only after a series the journal shows), nothing is pending beside it and it is the
    //   game the record counted last; counted once in the journal.
    // Whatever is not taken is said in Recovery::notTaken and the file as it was is kept aside.
    // Everything it changes is written in one step, after which the file balances again.
    Recovery Recover();

    // The games counter after the last game this record started (or found at the start).
    std::int64_t GamesCounted() const { return m_gamesCounted; }

    // The journal, newest first (games whose text does not parse are left out).
    std::vector<RecalledGame> LastGames() const;

private:
    // A step as it is written: what it is, and what the writing finds.
    struct StepWriting {
        const MoneyStep& step;
        std::int64_t countedOutside = 0; // the counter's own file
        std::int64_t counted = 0;        // the games counter after the step
        std::uint64_t version = 0;       // the version of the settings the step makes
    };
    void WriteInEdit(SettingsEdit& edit, StepWriting& writing) const;
    [[nodiscard]] bool WriteGamesCount(std::int64_t counted);

    SettingsStore& m_store;
    std::int64_t m_gamesCounted = 0;
    // The version of the settings this record's last transaction made (0: none, or the store
    // cannot tell), and the money it wrote: while the settings are still that version, every
    // meter stands as written, the money figures are these and the games counter is
    // m_gamesCounted, and only what a step changes needs reading or writing.
    std::uint64_t m_versionWritten = 0;
    SavedMoney m_moneyWritten;
    // The same for the counter's own file: the version the record's last write of it made, and
    // the count it wrote there.
    std::uint64_t m_gamesFileVersion = 0;
    std::int64_t m_gamesFileCount = 0;

    // The counter as its own file holds it (0 when missing or unreadable).
    std::int64_t CountedOutside() const;
};

// One figure of the money as the file holds it, and whether it can be taken as evidence: it stands
// once, reads as a clean number within range, and is not below 0 where money cannot be.
struct StoredFigure {
    std::string text;
    std::int64_t value = 0;
    bool present = false;
    bool trusted = true;
};
StoredFigure ReadStoredFigure(
    const SettingsEdit& edit, const char* section, const char* key, bool mayBeNegative = false);
// Why a figure is not evidence, for the notes; `count` is how often its key stands.
std::string WhyNotEvidence(const char* key, const StoredFigure& figure, int count);

// Why a recorded game in progress does not agree with the rest of the record, empty when it does:
// its stake is its wager's (nothing for a free game, which only a series the journal's newest game
// shows can bring), no win is pending or gambled beside it, and it is the game the record counted
// last (when the record holds a count).
std::string GameInProgressDisagreement(const GameInProgress& game, const std::optional<RecalledGame>& newest,
    std::int64_t pendingWin, std::int64_t gambled, std::optional<std::int64_t> gamesCounted);

// The games counter as the machine's record holds it (0 when missing or unreadable).
std::int64_t ReadRecordedGamesCount(const SettingsEdit& edit);

} // namespace velmora
