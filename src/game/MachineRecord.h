#pragma once
// The machine's money on disk: the credits, the pending win and the amount in an open gamble, kept
// in the meters' file and always written in one atomic step with the meter movements they balance
// against. A win enters CredWon when it is banked into the credits, so the file satisfies at every
// moment
//     credits = CredIn + CredWon - CredOut - CredPlayed,
// with the pending win and the gambled amount (wins not banked yet) recorded beside.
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
    std::vector<std::string> notes;            // what was recovered, for stderr
    bool written = true;                       // false when the recovered money is in memory only
};

class MachineRecord {
public:
    explicit MachineRecord(SettingsStore& store) : m_store(store) { }

    // Writes the step; false (with a message from the store) when nothing could be written.
    bool Write(const MoneyStep& step);
    // Reads the money and completes what the last run left open: a gamble returns its amount
    // (already settled by its last recorded card) as the pending win; a game in progress is scored
    // from its recorded stops and its win becomes pending, counted once in the games counter and
    // the journal. A record that does not parse is kept aside and the credits come back from the
    // meters' identity. Everything it changes is written in one step.
    Recovery Recover();

    // The journal, newest first (games whose text does not parse are left out).
    std::vector<RecalledGame> LastGames() const;

private:
    SettingsStore& m_store;
};

} // namespace velmora
