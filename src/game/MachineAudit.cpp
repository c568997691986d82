/*
 * Holds the figures of a machine's settings folder against each other and words every
 * contradiction it finds, without changing a setting. AuditSettingsFolder inspects the games file
 * first, because the counter text found there is handed to AuditRecord, which runs inside the
 * inspection of the meters' file. AuditRecord reads the money through FigureReader, then the
 * journal, and only then calls the checks that compare the two, since they work from what is
 * already filled in. A finding in `disagreements` makes the audit inconsistent, while one in
 * `notes` does not.
 */
#include "game/MachineAudit.h"

#include "game/CreditMeters.h"
#include "game/MachineRecord.h"
#include "game/PersistentSettings.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>

namespace velmora {

namespace {

// Sums of the meters, exact: six 64-bit figures cannot overflow it.
__extension__ using Wide = __int128;

// Writes out a 128-bit figure, which std::to_string does not take. Digits come lowest first and
// each is put in front: -120 yields 0, 2, 1 and ends as "-120".
std::string Decimal(Wide value)
{
    if (value == 0)
        return "0";
    std::string digits;
    const bool negative = value < 0;
    while (value != 0) {
        // The remainder has the sign of the value, so each digit is turned positive by itself.
        // Negating the whole value first would overflow for the lowest one.
        const int digit = int(value % 10);
        digits.insert(digits.begin(), char('0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    return negative ? "-" + digits : digits;
}

// Reads a figure of the file, naming it among the disagreements when it is not evidence.
class FigureReader {
public:
    // Both references are kept, so the edit and the list must outlive the reader.
    FigureReader(const SettingsEdit& edit, std::vector<std::string>& disagreements)
        : m_edit(edit)
        , m_disagreements(disagreements)
    {
    }

    // `required`: its absence disagrees too.
    StoredFigure Read(const char* section, const char* key, bool required, bool mayBeNegative = false)
    {
        StoredFigure figure = ReadStoredFigure(m_edit, section, key, mayBeNegative);
        if (!figure.trusted) {
            const int count = m_edit.Count(section, key);
            // A readable number that fails only by its sign gets its own wording, since
            // WhyNotEvidence would call "-5" not a whole number. A key that stands twice is left
            // to WhyNotEvidence, which names the repetition first.
            const bool negative = count <= 1 && !ReadMeterText(figure.text).damaged && figure.value < 0;
            m_disagreements.push_back(
                negative ? std::string(key) + " is " + figure.text + ", below 0" : WhyNotEvidence(key, figure, count));
            m_anyUntrusted = true;
        } else if (required && !figure.present) {
            m_disagreements.push_back(std::string(key) + " is missing");
            m_anyUntrusted = true;
            // The figure passed as trusted until here; withdrawing that keeps the later checks
            // from balancing money against a figure that is not there.
            figure.trusted = false;
        }
        return figure;
    }
    bool AnyUntrusted() const { return m_anyUntrusted; }

private:
    const SettingsEdit& m_edit;
    std::vector<std::string>& m_disagreements;
    bool m_anyUntrusted = false;
};

std::string Credits(std::int64_t amount) { return std::to_string(amount) + (amount == 1 ? " credit" : " credits"); }

// Walks the journal from the newest game to the oldest. A record that cannot be read still gets an
// entry, with its text and number but no game, so it can be shown.
void AuditJournal(const SettingsEdit& edit, MachineAudit& audit)
{
    // A missing game is reported only when an older one follows it, so a journal that is merely
    // short agrees. With games 1, 2 and 4 stored, number 4 reports that 3 is missing; with only 1
    // and 2, nothing is said.
    bool gap = false;
    for (int n = 1; n <= kGamesRecalled; ++n) {
        const std::string key = LastGameKey(n);
        const int count = edit.Count(kLastGamesSection, key);
        if (count == 0) {
            gap = true;
            continue;
        }
        AuditedGame entry;
        entry.number = n;
        entry.text = edit.Get(kLastGamesSection, key, "");
        if (gap)
            entry.disagreements.push_back("the journal has no " + LastGameKey(n - 1) + " before it");
        gap = false;
        if (count > 1)
            entry.disagreements.push_back("it stands " + std::to_string(count) + " times");
        entry.game = ParseRecalledGame(entry.text);
        if (!entry.game) {
            entry.disagreements.push_back("its record (\"" + Excerpt(entry.text) + "\") cannot be read");
        } else {
            for (std::string& what : RecordDisagreements(*entry.game))
                entry.disagreements.push_back(std::move(what));
            // Only the newest game's gamble can still be open: no game starts while one is.
            if (n > 1 && !entry.game->cards.empty() && !entry.game->gambleResult)
                entry.disagreements.emplace_back("its gamble never ended, yet a later game was played");
        }
        // Every finding is repeated in the audit's own list under the game's key, because
        // Consistent() looks at that list alone. This has to come before the entry is moved into
        // the journal.
        for (const std::string& what : entry.disagreements)
            audit.disagreements.push_back(std::string(key).append(" of the journal: ").append(what));
        audit.journal.push_back(std::move(entry));
    }
}

// The pending win and an open gamble, against the journal's newest game.
void AuditWinsOnHold(const MachineAudit& audit, const std::optional<RecalledGame>& newest, bool gameRecorded,
    std::vector<std::string>& disagreements)
{
    const AuditedMoney& money = audit.money;
    // Cards without a result mean an open gamble even when the recorded amount is 0. Every path of
    // the branch below returns, so the pending win is held against the journal only when no gamble
    // is open.
    const bool cardsOpen = newest && !newest->cards.empty() && !newest->gambleResult;
    if (money.gambled > 0 || cardsOpen) {
        if (!newest) {
            disagreements.push_back("a gamble of " + Credits(money.gambled)
                + " is recorded as open, but the journal does not show its game");
            return;
        }
        if ((newest->gameType == GameType::Percent)) {
            if (money.gambled != 0)
                disagreements.emplace_back(
                    "an amount is recorded as gambled in the Percent type, which holds no money");
            return;
        }
        if (newest->gambleResult) {
            disagreements.push_back("an amount of " + Credits(money.gambled)
                + " is recorded as gambled, but the newest game's gamble has ended");
            return;
        }
        // The amount must be what the cards drawn so far leave, not the win the gamble began with.
        // If they settle 40 and 20 is recorded, that disagrees.
        const std::int64_t settled = AmountAfterCards(*newest);
        if (money.gambled != settled)
            disagreements.push_back("the open gamble is recorded as holding " + Credits(money.gambled)
                + ", but the newest game's win of " + Credits(newest->win) + " after its cards comes to "
                + Credits(settled));
        if (money.pendingWin != 0)
            disagreements.push_back("a win of " + Credits(money.pendingWin) + " is pending beside an open gamble");
        return;
    }
    // No pending win agrees with any journal, even one whose newest game won: that win need not be
    // pending any more.
    if (money.pendingWin == 0)
        return;
    if (!newest || (newest->gameType == GameType::Percent)) {
        disagreements.push_back("a win of " + Credits(money.pendingWin)
            + " is pending, but the journal shows no game of the Credits type it came from");
    } else if (money.pendingWin != FinalAmount(*newest)) {
        disagreements.push_back("the pending win of " + Credits(money.pendingWin)
            + " is not what the journal's newest game came to (" + Credits(FinalAmount(*newest)) + ")");
    } else if (gameRecorded) {
        disagreements.emplace_back("a win is pending beside a game in progress");
    }
}

// Compares three counts of the games: the journal's readable entries, the record's counter and the
// copy in the games file. It needs the journal and the money already filled in.
void AuditGamesCounter(MachineAudit& audit, bool recordCounts)
{
    const AuditedMoney& money = audit.money;
    std::int64_t journalGames = 0;
    for (const AuditedGame& entry : audit.journal)
        journalGames += entry.game ? 1 : 0;
    // Only an excess disagrees, as the journal keeps just the latest games: 8 entries beside a
    // counter of 900 are in order, 8 beside a counter of 5 are not.
    if (recordCounts && journalGames > money.gamesCounted)
        audit.disagreements.push_back("the journal holds " + std::to_string(journalGames)
            + " games, more than the games counter's " + std::to_string(money.gamesCounted));
    if (!money.gamesCountCopy)
        return;
    const std::int64_t copy = *money.gamesCountCopy;
    if (!recordCounts) {
        audit.notes.push_back("the games are counted in Games.ini only (" + std::to_string(copy)
            + "): the file is from before the machine kept its own count");
        return;
    }
    // With 120 in the record, a copy of 120 passes silently, 119 earns a note, and 118 or 121
    // disagrees.
    if (copy == money.gamesCounted)
        return;
    // The copy follows the record in a write of its own: a program that ended between the two
    // (or is running now) leaves it one game behind, which its next start sets right.
    if (copy == money.gamesCounted - 1)
        audit.notes.push_back("Games.ini counts " + std::to_string(copy) + " games, one behind the record's "
            + std::to_string(money.gamesCounted) + "; the next start sets it right");
    else
        audit.disagreements.push_back("Games.ini counts " + std::to_string(copy) + " games, but the record counts "
            + std::to_string(money.gamesCounted));
}

} // namespace

// A figure that fails does not end the audit: it is named, the checks that need it trusted are
// skipped, and the rest goes on.
MachineAudit AuditRecord(const SettingsEdit& edit, const std::optional<std::string>& gamesCopy)
{
    MachineAudit audit;
    FigureReader reader(edit, audit.disagreements);

    // Presence is what counts here, not value, so a damaged figure still shows that a record
    // exists. A file with none of these keys and no meters is new, and nothing in it is reported
    // missing.
    const bool anyRecord = edit.Count(kMachineSection, kCreditsKey) > 0
        || edit.Count(kMachineSection, kPendingWinKey) > 0 || edit.Count(kMachineSection, kGambledKey) > 0
        || edit.Count(kMachineSection, kGameInProgressKey) > 0 || edit.Count(kMachineSection, kGamesCountedKey) > 0;
    const bool anyMeter = edit.Count(kMeterSection, CreditMeters::kCredIn) > 0
        || edit.Count(kMeterSection, CreditMeters::kCredOut) > 0
        || edit.Count(kMeterSection, CreditMeters::kCredPlayed) > 0
        || edit.Count(kMeterSection, CreditMeters::kCredWon) > 0;
    // Once there is a record or any meter, every meter and money figure must stand.
    const bool required = anyRecord || anyMeter;
    const StoredFigure in = reader.Read(kMeterSection, CreditMeters::kCredIn, required);
    const StoredFigure out = reader.Read(kMeterSection, CreditMeters::kCredOut, required);
    const StoredFigure played = reader.Read(kMeterSection, CreditMeters::kCredPlayed, required);
    const StoredFigure won = reader.Read(kMeterSection, CreditMeters::kCredWon, required);
    // The two gamble meters may be absent, which gives a note below instead of a disagreement. A
    // damaged one is still named.
    const StoredFigure gambledMeter = reader.Read(kMeterSection, CreditMeters::kCredGambled, false);
    const StoredFigure returnedMeter = reader.Read(kMeterSection, CreditMeters::kCredGambleReturned, false);
    const bool metersTrusted = in.trusted && out.trusted && played.trusted && won.trusted;
    audit.meters = { in.value, out.value, played.value, won.value, gambledMeter.value, returnedMeter.value,
        gambledMeter.present && returnedMeter.present };
    if (!gambledMeter.present || !returnedMeter.present)
        audit.notes.emplace_back("the file is from before the double-up had meters of its own: what gambles won or "
                                 "lost before then counts in the base game's return");

    const StoredFigure credits = reader.Read(kMachineSection, kCreditsKey, required);
    // These belong to the record alone, so a file that has only meters does not lack them; its
    // credits figure is required all the same.
    const StoredFigure pending = reader.Read(kMachineSection, kPendingWinKey, anyRecord);
    const StoredFigure gambled = reader.Read(kMachineSection, kGambledKey, anyRecord);
    // May be below 0, because a start stores the meters' sum less the credits it took back, and
    // that sum can be the smaller. It is stored only when it is not 0, so its absence is normal.
    const StoredFigure unreconciled = reader.Read(kMachineSection, kUnreconciledKey, false, true);
    const StoredFigure counted = reader.Read(kMachineSection, kGamesCountedKey, anyRecord);
    audit.money = { credits.value, pending.value, gambled.value, unreconciled.value, counted.value, std::nullopt };
    // A damaged copy is named once and left unset, so AuditGamesCounter does not compare it again.
    if (gamesCopy) {
        const StoredNumber copy = ReadCountText(*gamesCopy);
        if (copy.damaged)
            audit.disagreements.push_back(
                "the games counter in Games.ini (\"" + Excerpt(*gamesCopy) + "\") is not a whole number");
        else
            audit.money.gamesCountCopy = copy.value;
    }

    // ---- The money identity, exact.
    if (metersTrusted && credits.trusted && unreconciled.trusted) {
        // Widening the first figure makes the whole sum 128-bit. With 100 in, 40 won, 30 out, 60
        // played and nothing unreconciled, the credits must be 50.
        const Wide held = Wide(in.value) + won.value - out.value - played.value - unreconciled.value;
        if (held != credits.value)
            audit.disagreements.push_back("the money does not balance: Credits is " + std::to_string(credits.value)
                + ", but CredIn + CredWon - CredOut - CredPlayed" + (unreconciled.value != 0 ? " - Unreconciled" : "")
                + " comes to " + Decimal(held));
    }
    if (unreconciled.trusted && unreconciled.value != 0)
        audit.notes.push_back("a start could not reconcile " + Credits(unreconciled.value)
            + " of the meters with the credits on the machine (Unreconciled); they are left for the operator");

    // ---- The journal, every game rescored.
    AuditJournal(edit, audit);
    // Stays empty unless game 1 stands exactly once and can be read. If it is missing, the front
    // entry is an older game, and holding the money against that one would give false findings.
    std::optional<RecalledGame> newest;
    if (!audit.journal.empty() && audit.journal.front().number == 1
        && edit.Count(kLastGamesSection, LastGameKey(1)) == 1)
        newest = audit.journal.front().game;

    // ---- A game in progress.
    const int gameCount = edit.Count(kMachineSection, kGameInProgressKey);
    if (gameCount > 1) {
        audit.disagreements.push_back("the game in progress stands " + std::to_string(gameCount) + " times");
    } else if (gameCount == 1) {
        const std::string text = edit.Get(kMachineSection, kGameInProgressKey, "");
        // A game that can be read stays in the audit even if it disagrees, so the totals at the
        // end still leave it out.
        audit.gameInProgress = ParseGameInProgress(text);
        if (!audit.gameInProgress)
            audit.disagreements.push_back("the game in progress (\"" + Excerpt(text) + "\") cannot be read");
        else if (const std::string why = GameInProgressDisagreement(*audit.gameInProgress, newest, pending.value,
                     gambled.value, counted.present ? std::optional(counted.value) : std::nullopt);
                 !why.empty())
            audit.disagreements.push_back("the game in progress disagrees: " + why);
        else
            audit.notes.emplace_back("a game is in progress: its reels were still to stop when the file was written");
    }

    // ---- The pending win and an open gamble.
    if (pending.trusted && gambled.trusted)
        AuditWinsOnHold(audit, newest, gameCount > 0, audit.disagreements);

    AuditGamesCounter(audit, counted.present);

    // ---- The totals of the realised return. A game still spinning has staked but not won yet;
    // an open gamble has taken its stake but returned nothing yet.
    ReturnMeters& r = audit.forReturn;
    const bool spinning = audit.gameInProgress && audit.gameInProgress->gameType == GameType::Credits;
    // The counter moves together with the stake, so a game in progress is already in it and is
    // taken off: 120 counted gives 119 finished. Without a record's counter the copy serves, and
    // without either 0.
    r.games = std::max<std::int64_t>(counted.present ? counted.value : audit.money.gamesCountCopy.value_or(0), 0)
        - (audit.gameInProgress ? 1 : 0);
    r.games = std::max<std::int64_t>(r.games, 0);
    r.played = played.value - (spinning ? audit.gameInProgress->stake : 0);
    // Takes the gamble's effect out of the wins. A win of 20 gambled up to a pending 40 gives 0 +
    // 40 - 40 + 20, so the base game is credited with 20.
    const Wide baseWon = Wide(won.value) + pending.value - returnedMeter.value + gambledMeter.value;
    // Figures that were not trusted also reach this sum, so it is brought into range before it is
    // narrowed to 64 bits.
    r.baseWon = std::int64_t(std::clamp<Wide>(baseWon, 0, std::numeric_limits<std::int64_t>::max()));
    const bool gambleOpen = newest && !(newest->gameType == GameType::Percent) && !newest->gambleResult
        && (gambled.value > 0 || !newest->cards.empty());
    // The newest game's win is what went into the open gamble, so that is taken off, not the
    // amount held now, which the cards may have changed.
    r.gambled = std::max<std::int64_t>(gambledMeter.value - (gambleOpen ? newest->win : 0), 0);
    r.gambleReturned = returnedMeter.value;
    return audit;
}

// Returns either an audit or the reason there is none. Trouble with the games file alone is a
// disagreement within the audit, not a reason to give up.
FolderAudit AuditSettingsFolder(const std::filesystem::path& folder)
{
    FolderAudit result;
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (error || !std::filesystem::exists(status)) {
        result.unreadable = "the settings folder " + folder.string() + " does not exist";
        return result;
    }
    if (!std::filesystem::is_directory(status)) {
        result.unreadable = folder.string() + " is not a folder";
        return result;
    }
    const SettingsStore store(folder);
    std::optional<std::string> gamesCopy;
    std::string gamesProblem;
    const SettingsInspection games = store.Inspect(kGamesApplication, [&](const SettingsEdit& edit) {
        // Left unset when the key is absent, which AuditRecord treats as having no copy, not as a
        // damaged one.
        if (edit.Count(kGamesSection, kGamesKey) > 0)
            gamesCopy = edit.Get(kGamesSection, kGamesKey, "");
    });
    // Filled only if the inspection gets as far as calling the function, so an empty value below
    // means the file could not be read.
    std::optional<MachineAudit> audit;
    const SettingsInspection velmora
        = store.Inspect(kMeterApplication, [&](const SettingsEdit& edit) { audit = AuditRecord(edit, gamesCopy); });
    if (!velmora.exists) {
        result.unreadable = "there is no " + store.FileFor(kMeterApplication).string()
            + " (a machine that never ran, or not the game's settings folder)";
        return result;
    }
    if (!audit) {
        result.unreadable = "cannot read " + store.FileFor(kMeterApplication).string() + ": " + velmora.problem;
        return result;
    }
    audit->folder = folder;
    for (const std::string& line : velmora.unreadableLines)
        audit->disagreements.push_back("a line of Velmora.ini cannot be read (\"" + Excerpt(line) + "\")");
    if (!games.problem.empty())
        audit->disagreements.push_back(
            "cannot read " + store.FileFor(kGamesApplication).string() + ": " + games.problem);
    for (const std::string& line : games.unreadableLines)
        audit->disagreements.push_back("a line of Games.ini cannot be read (\"" + Excerpt(line) + "\")");

    // Copies a start set aside are the operator's to settle; they are named, not read.
    std::vector<std::string> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos)
            setAside.push_back(name);
    }
    // A directory is listed in no particular order; sorting gives the same notes for the same
    // folder.
    std::sort(setAside.begin(), setAside.end());
    for (const std::string& name : setAside)
        audit->notes.push_back("a copy set aside at a start, for the operator to settle: " + name);
    result.audit = std::move(audit);
    return result;
}

} // namespace velmora
