#pragma once
// An operator's audit of a machine's settings folder, read and never written: the meters, the
// money on the machine, the games counter and the journal, held against each other.
// - the money identity: Credits = CredIn + CredWon - CredOut - CredPlayed (- Unreconciled, what a
//   start could not reconcile and left for the operator);
// - the pending win and an open gamble against the journal's newest game, and a game in progress
//   against its wager and the games counter;
// - every journal game rescored from its recorded stops and row order: each played line's win,
//   the scatter pay and the total must be what the pay table pays, and a gamble's result what its
//   cards settle;
// - the totals the realised return is worked out from, the base game and the double-up apart.
// Anything that disagrees is named; a damaged or hand-edited file is reported as it is.

#include "game/GameRecord.h"
#include "game/RealisedReturn.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SettingsEdit;

struct AuditedMeters {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t played = 0;
    std::int64_t won = 0;
    std::int64_t gambled = 0;
    std::int64_t gambleReturned = 0;
    bool gambleMetersKept = false; // false: a file from before the double-up had meters of its own
};

struct AuditedMoney {
    std::int64_t credits = 0;
    std::int64_t pendingWin = 0;
    std::int64_t gambled = 0;                   // the amount in an open gamble
    std::int64_t unreconciled = 0;              // what a start could not reconcile
    std::int64_t gamesCounted = 0;              // the record's games counter
    std::optional<std::int64_t> gamesCountCopy; // Games.ini's copy, when it has one
};

struct AuditedGame {
    int number = 0;                   // 1 the newest
    std::string text;                 // the record as stored
    std::optional<RecalledGame> game; // nothing when the text cannot be read
    std::vector<std::string> disagreements;
};

struct MachineAudit {
    std::filesystem::path folder;
    AuditedMeters meters;
    AuditedMoney money;
    std::optional<GameInProgress> gameInProgress;
    std::vector<AuditedGame> journal;       // newest first
    ReturnMeters forReturn;                 // the totals of the realised return
    std::vector<std::string> disagreements; // each names what disagrees; none: consistent
    std::vector<std::string> notes;         // what the reader should know, agreeing all the same

    bool Consistent() const { return disagreements.empty(); }
};

// The audit of what `edit` (the meters' file) and `gamesCopy` (the Games file's counter text,
// when there is one) hold.
MachineAudit AuditRecord(const SettingsEdit& edit, const std::optional<std::string>& gamesCopy);

// The audit of the settings folder, or why it cannot be read (the folder or its Velmora.ini is
// missing, or the file cannot be read at all).
struct FolderAudit {
    std::optional<MachineAudit> audit;
    std::string unreadable;
};
FolderAudit AuditSettingsFolder(const std::filesystem::path& folder);

} // namespace velmora
