#include "game/MachineRecord.h"

#include "game/PersistentSettings.h"

#include <algorithm>
#include <array>
#include <limits>

namespace velmora {

namespace {

// Sums of the meters, exact: four 64-bit figures cannot overflow it.
__extension__ using Wide = __int128;

constexpr std::int64_t kMaxCredits = std::numeric_limits<std::int64_t>::max();

// The names the record writes at every game, made once.
struct RecordNames {
    RecordNames()
    {
        for (int n = 1; n <= kGamesRecalled; ++n)
            journalKeys.push_back(LastGameKey(n));
        journal.assign(journalKeys.begin(), journalKeys.end());
    }
    // The journal's names refer to this object's own keys.
    RecordNames(const RecordNames&) = delete;
    RecordNames& operator=(const RecordNames&) = delete;
    SettingsName machine { kMachineSection };
    SettingsName credits { kCreditsKey };
    SettingsName pendingWin { kPendingWinKey };
    SettingsName gambled { kGambledKey };
    SettingsName gamesCounted { kGamesCountedKey };
    SettingsName gameInProgress { kGameInProgressKey };
    SettingsName lastGames { kLastGamesSection };
    std::vector<std::string> journalKeys; // what `journal` refers to
    std::vector<SettingsName> journal;    // the journal's keys, newest first
};

const RecordNames& Names()
{
    static const RecordNames kNames;
    return kNames;
}

// Writes the money; `held` is what the settings are known to hold already, if anything.
void SetMoney(SettingsEdit& edit, const SavedMoney& money, const SavedMoney* held = nullptr)
{
    const RecordNames& names = Names();
    const auto set = [&](const SettingsName& key, std::int64_t figure, std::int64_t heldFigure) {
        if (held == nullptr || figure != heldFigure)
            edit.Set(names.machine, key, std::to_string(figure));
    };
    set(names.credits, money.credits, held ? held->credits : 0);
    set(names.pendingWin, money.pendingWin, held ? held->pendingWin : 0);
    set(names.gambled, money.gambled, held ? held->gambled : 0);
}

// The game becomes the journal's newest; every older one moves down by one, the oldest drops out.
void PushGame(SettingsEdit& edit, const RecalledGame& game)
{
    edit.ShiftDown(Names().lastGames, Names().journal, FormatRecalledGame(game));
}

// Everything a start reads of the money, before it decides what it takes back.
struct Evidence {
    std::array<StoredFigure, 4> meters; // in, won, out, played
    StoredFigure credits, pending, gambled, unreconciled, gamesCounted;
    std::string gameText;
    int gameCount = 0;
    std::optional<GameInProgress> game;
    std::optional<RecalledGame> newest; // the journal's newest game, when it stands once and parses
    std::vector<std::string> untrusted; // what is not evidence, and why
    bool anyRecord = false;             // the file has a machine record at all

    bool AnyMeter() const
    {
        return std::any_of(meters.begin(), meters.end(), [](const StoredFigure& f) { return f.present; });
    }
    bool MetersTrusted() const
    {
        return std::all_of(meters.begin(), meters.end(), [](const StoredFigure& f) { return f.trusted; });
    }
    // What the meters say is on the machine, less what an earlier start could not reconcile;
    // exact (no 64-bit sum is held at a limit on the way).
    Wide Held() const
    {
        return Wide(meters[0].value) + meters[1].value - meters[2].value - meters[3].value - unreconciled.value;
    }
};

Evidence Gather(const SettingsEdit& edit)
{
    Evidence e;
    const char* meterKeys[]
        = { CreditMeters::kCredIn, CreditMeters::kCredWon, CreditMeters::kCredOut, CreditMeters::kCredPlayed };
    const auto note = [&](const char* section, const char* key, const StoredFigure& figure) {
        if (!figure.trusted)
            e.untrusted.push_back(WhyNotEvidence(key, figure, edit.Count(section, key)));
    };
    for (std::size_t i = 0; i < e.meters.size(); ++i) {
        e.meters[i] = ReadStoredFigure(edit, kMeterSection, meterKeys[i]);
        note(kMeterSection, meterKeys[i], e.meters[i]);
    }
    e.credits = ReadStoredFigure(edit, kMachineSection, kCreditsKey);
    e.pending = ReadStoredFigure(edit, kMachineSection, kPendingWinKey);
    e.gambled = ReadStoredFigure(edit, kMachineSection, kGambledKey);
    e.unreconciled = ReadStoredFigure(edit, kMachineSection, kUnreconciledKey, true);
    e.gamesCounted = ReadStoredFigure(edit, kMachineSection, kGamesCountedKey);
    note(kMachineSection, kCreditsKey, e.credits);
    note(kMachineSection, kPendingWinKey, e.pending);
    note(kMachineSection, kGambledKey, e.gambled);
    note(kMachineSection, kUnreconciledKey, e.unreconciled);
    note(kMachineSection, kGamesCountedKey, e.gamesCounted);
    // A missing record figure is not evidence either, once the record exists.
    e.anyRecord = e.credits.present || e.pending.present || e.gambled.present || e.unreconciled.present
        || e.gamesCounted.present || edit.Count(kMachineSection, kGameInProgressKey) > 0;
    if (e.anyRecord && !e.credits.present) {
        e.credits.trusted = false;
        e.untrusted.push_back(std::string(kCreditsKey) + " is missing");
    }

    e.gameCount = edit.Count(kMachineSection, kGameInProgressKey);
    e.gameText = edit.Get(kMachineSection, kGameInProgressKey, "");
    if (e.gameCount == 1)
        e.game = ParseGameInProgress(e.gameText);
    if (edit.Count(kLastGamesSection, LastGameKey(1)) == 1)
        e.newest = ParseRecalledGame(edit.Get(kLastGamesSection, LastGameKey(1), ""));
    for (int n = 1; n <= kGamesRecalled; ++n) {
        if (const int count = edit.Count(kLastGamesSection, LastGameKey(n)); count > 1)
            e.untrusted.push_back("the journal's " + LastGameKey(n) + " stands " + std::to_string(count) + " times");
    }
    return e;
}

// Whether the meters are there to be read: a record with no meters at all is whole only while it
// holds no credits (no credit ever came on without CredIn moving).
bool MetersPresent(const Evidence& e) { return e.AnyMeter() || (e.credits.trusted && e.credits.value == 0); }

std::string Credits(std::int64_t amount) { return std::to_string(amount) + (amount == 1 ? " credit" : " credits"); }

// Whether a recorded game in progress agrees with the rest of the file (see
// GameInProgressDisagreement).
std::string GameDisagreement(const Evidence& e, const GameInProgress& game)
{
    return GameInProgressDisagreement(game, e.newest, e.pending.value, e.gambled.value,
        e.gamesCounted.present ? std::optional<std::int64_t>(e.gamesCounted.value) : std::nullopt);
}

} // namespace

std::string GameInProgressDisagreement(const GameInProgress& game, const std::optional<RecalledGame>& newest,
    std::int64_t pendingWin, std::int64_t gambled, std::optional<std::int64_t> gamesCounted)
{
    const std::int64_t wager = std::int64_t(game.linesPlayed) * game.betPerLine;
    if (game.stake != (game.freeGame ? 0 : wager))
        return "its stake " + std::to_string(game.stake) + " is not what " + std::to_string(game.linesPlayed)
            + " lines at " + std::to_string(game.betPerLine) + " stake";
    if (game.freeGame) {
        const bool seriesShown
            = newest && (newest->freeGame || ScattersWin(ScoreStops(newest->stopStops, newest->rowOrder).scatterCount));
        if (!seriesShown)
            return "it is a free game, and the last game of the journal brought no series";
    }
    if (pendingWin != 0 || gambled != 0)
        return "a win is recorded as pending or gambled beside it";
    if (gamesCounted && game.gamesCountAfter != *gamesCounted)
        return "it was counted as game " + std::to_string(game.gamesCountAfter) + " but the record counted "
            + std::to_string(*gamesCounted);
    return {};
}

StoredFigure ReadStoredFigure(const SettingsEdit& edit, const char* section, const char* key, bool mayBeNegative)
{
    StoredFigure figure;
    const int count = edit.Count(section, key);
    figure.present = count > 0;
    figure.text = edit.Get(section, key, "");
    const StoredNumber number = ReadMeterText(figure.text);
    figure.value = number.value;
    figure.trusted = count <= 1 && !number.damaged && (mayBeNegative || number.value >= 0);
    return figure;
}

std::string WhyNotEvidence(const char* key, const StoredFigure& figure, int count)
{
    if (count > 1)
        return std::string(key) + " stands " + std::to_string(count) + " times";
    return std::string(key) + " (\"" + Excerpt(figure.text) + "\") is not a whole number of credits";
}

std::int64_t ReadRecordedGamesCount(const SettingsEdit& edit)
{
    const std::string* counted = edit.Value(Names().machine, Names().gamesCounted);
    return counted ? std::max<std::int64_t>(ReadCountText(*counted).value, 0) : 0;
}

void MachineRecord::WriteInEdit(SettingsEdit& edit, StepWriting& writing) const
{
    const MoneyStep& step = writing.step;
    const RecordNames& names = Names();
    const bool ownVersion = m_versionWritten != 0 && edit.VersionRead() == m_versionWritten;
    CreditMeters::AddInEdit(
        edit, step.meters, ownVersion ? CreditMeters::Unmoved::AsLastWritten : CreditMeters::Unmoved::Unknown);
    writing.version = edit.VersionWritten();
    SetMoney(edit, step.money, ownVersion ? &m_moneyWritten : nullptr);
    if (step.gameStarted) {
        const std::int64_t recorded = ownVersion ? m_gamesCounted : ReadRecordedGamesCount(edit);
        writing.counted = SaturatingAdd(std::max(recorded, writing.countedOutside), 1);
        GameInProgress game = *step.gameStarted;
        game.gamesCountAfter = writing.counted;
        edit.Set(names.machine, names.gamesCounted, std::to_string(writing.counted));
        edit.Set(names.machine, names.gameInProgress, FormatGameInProgress(game));
    }
    if (step.gameEnded)
        edit.Remove(names.machine, names.gameInProgress);
    if (step.gamePlayed)
        PushGame(edit, *step.gamePlayed);
    if (step.newestUpdated)
        edit.Set(names.lastGames, names.journal.front(), FormatRecalledGame(*step.newestUpdated));
}

bool MachineRecord::Write(const MoneyStep& step)
{
    // The games counter moves in the same step as the stake; its own file follows as a copy, which
    // a start sets right when the program ended in between.
    StepWriting writing { step, step.gameStarted ? CountedOutside() : 0, m_gamesCounted, 0 };
    // (A function object of two references fits inside std::function: nothing is allocated per step.)
    if (!m_store.Transact(kMeterApplication, [this, &writing](SettingsEdit& edit) { WriteInEdit(edit, writing); }))
        return false;
    m_versionWritten = writing.version;
    m_moneyWritten = step.money;
    if (step.gameStarted) {
        m_gamesCounted = writing.counted;
        return WriteGamesCount(writing.counted);
    }
    return true;
}

std::int64_t MachineRecord::CountedOutside() const
{
    // The file as the record's own last write of it left it holds what that write wrote.
    if (m_gamesFileVersion != 0 && m_store.Version(kGamesApplication) == m_gamesFileVersion)
        return m_gamesFileCount;
    return std::max<std::int64_t>(ReadGamesPlayed(m_store), 0);
}

bool MachineRecord::WriteGamesCount(std::int64_t counted)
{
    std::uint64_t version = 0;
    const bool written = m_store.Transact(kGamesApplication, [&](SettingsEdit& edit) {
        const SettingsName& section = GamesSectionName();
        const SettingsName& key = GamesKeyName();
        // What the record's own last write left is a clean count.
        const bool own = m_gamesFileVersion != 0 && edit.VersionRead() == m_gamesFileVersion;
        if (const std::string* text = own ? nullptr : edit.Value(section, key)) {
            if (const StoredNumber stored = ReadCountText(*text); stored.damaged)
                edit.KeepAside(DamagedNumberReason(kGamesKey, *text, stored));
        }
        version = edit.VersionWritten();
        edit.Set(section, key, FormatCount(counted));
    });
    if (written) {
        m_gamesFileVersion = version;
        m_gamesFileCount = std::max<std::int64_t>(counted, 0);
    }
    return written;
}

Recovery MachineRecord::Recover()
{
    Recovery recovery;
    const std::int64_t countedOutside = CountedOutside();
    std::int64_t counted = 0;
    std::uint64_t version = 0;
    const bool written = m_store.Transact(kMeterApplication, [&](SettingsEdit& edit) {
        recovery = Recovery {};
        version = edit.VersionWritten();
        const Evidence e = Gather(edit);
        std::vector<std::string> notTaken; // said on screen, and the file is kept aside

        // ---- The credits: only what every figure that can be trusted supports.
        const bool metersTrusted = e.MetersTrusted() && e.unreconciled.trusted;
        const Wide held = e.Held();
        std::int64_t credits = 0;
        if (!e.anyRecord) {
            // A file from before the machine kept its money: what clean meters hold is the player's.
            if (metersTrusted && held >= 0)
                credits = std::int64_t(std::min<Wide>(held, kMaxCredits));
            if (credits > 0)
                recovery.notes.push_back(
                    "the meters hold " + Credits(credits) + " that were on the machine; they are its credits again");
            if (!metersTrusted || held < 0)
                notTaken.emplace_back("the meters do not balance to credits on the machine; none were taken");
            // A journal without a record: the record was taken out of the file.
            if (e.newest && e.newest->gameType == GameType::Credits && FinalAmount(*e.newest) > 0)
                notTaken.push_back("the machine's record is missing: whether the last game's win of "
                    + Credits(FinalAmount(*e.newest)) + " was still pending cannot be told, so it was not taken");
        } else if (!(metersTrusted && MetersPresent(e) && e.credits.trusted && held == e.credits.value)) {
            // The record and the meters disagree, or one of them cannot be read: what every figure
            // that can be read supports is taken (the smaller of the two), never more.
            std::optional<Wide> supported;
            if (e.credits.trusted)
                supported = e.credits.value;
            if (metersTrusted && MetersPresent(e))
                supported = supported ? std::min(*supported, held) : held;
            credits = std::int64_t(std::clamp<Wide>(supported.value_or(0), 0, kMaxCredits));
            const std::string meters = !MetersPresent(e) ? std::string("missing")
                : metersTrusted ? std::to_string(std::int64_t(std::clamp<Wide>(held, -kMaxCredits, kMaxCredits)))
                                : std::string("unreadable");
            notTaken.push_back("the credits on the machine ("
                + (e.credits.present ? Excerpt(e.credits.text) : "missing") + ") and the meters (" + meters
                + ") do not agree; " + Credits(credits) + " were taken back");
        } else {
            credits = e.credits.value;
        }
        recovery.money.credits = credits;

        // ---- The pending win and an open gamble: only what the journal's newest game supports.
        const bool cardsOpen = e.newest && !e.newest->cards.empty() && !e.newest->gambleResult;
        const bool gambleOpen = (e.gambled.trusted && e.gambled.value > 0) || cardsOpen;
        std::optional<RecalledGame> settledNewest;
        std::int64_t gambleReturned = 0;
        if (gambleOpen) {
            if (!e.newest) {
                notTaken.push_back("a gamble of " + Excerpt(e.gambled.text)
                    + " was open but the journal does not show its game; nothing of it was taken");
            } else {
                const std::int64_t settled = AmountAfterCards(*e.newest);
                RecalledGame game = *e.newest;
                if (e.newest->gameType == GameType::Percent) {
                    game.gambleResult = settled; // the Percent type holds no money
                    recovery.notes.push_back("a gamble was open: it ended with " + Credits(settled));
                } else if (e.gambled.trusted && e.gambled.value == settled && e.pending.value == 0) {
                    // Its last card, recorded before it was shown, already settled the amount.
                    recovery.money.pendingWin = settled;
                    game.gambleResult = settled;
                    gambleReturned = settled;
                    recovery.notes.push_back("a gamble was open: its " + Credits(settled) + " are the pending win");
                } else {
                    game.gambleResult = 0;
                    notTaken.push_back("a gamble was open with " + Excerpt(e.gambled.text)
                        + " recorded, but its cards settle " + Credits(settled) + "; nothing of it was taken");
                }
                settledNewest = game;
            }
        } else if (e.pending.present && (!e.pending.trusted || e.pending.value != 0)) {
            const bool supported = e.pending.trusted && e.newest && e.newest->gameType == GameType::Credits
                && e.pending.value == FinalAmount(*e.newest) && e.gameCount == 0;
            if (supported)
                recovery.money.pendingWin = e.pending.value;
            else
                notTaken.push_back("the pending win (" + Excerpt(e.pending.text)
                    + ") is not what the journal's last game won; it was not taken");
        }
        if (settledNewest)
            edit.Set(kLastGamesSection, LastGameKey(1), FormatRecalledGame(*settledNewest));

        // ---- A game in progress: completed once, when the rest of the file agrees with it.
        counted = std::max(ReadRecordedGamesCount(edit), countedOutside);
        if (e.gameCount > 1) {
            notTaken.push_back(
                "the game in progress stands " + std::to_string(e.gameCount) + " times; it was not completed");
        } else if (e.gameCount == 1 && !e.game) {
            notTaken.push_back("the game in progress (\"" + Excerpt(e.gameText) + "\") could not be read");
        } else if (e.game) {
            if (const std::string disagreement = GameDisagreement(e, *e.game); !disagreement.empty()) {
                notTaken.push_back("the game in progress was not completed: " + disagreement);
            } else {
                RecalledGame completed = RecallOf(*e.game, GameEnding::CompletedAtStart);
                if (e.game->gameType == GameType::Credits)
                    recovery.money.pendingWin = SaturatingAdd(recovery.money.pendingWin, completed.win);
                PushGame(edit, completed);
                recovery.completedGame = completed;
                counted = std::max(counted, e.game->gamesCountAfter);
                recovery.notes.push_back("a game was in progress: it was completed from its recorded stops and won "
                    + std::to_string(completed.win));
            }
        }

        // ---- The file balances again from here: what could not be reconciled is kept beside the
        // meters (never paid out), and damaged meters are written as they were read.
        if (!notTaken.empty() || !e.untrusted.empty()) {
            std::string because = "the machine's money could not all be taken back";
            for (const std::string& what : e.untrusted)
                because += "; " + what;
            for (const std::string& what : notTaken)
                because += "; " + what;
            edit.KeepAside(because);
            const char* meterKeys[]
                = { CreditMeters::kCredIn, CreditMeters::kCredWon, CreditMeters::kCredOut, CreditMeters::kCredPlayed };
            for (std::size_t i = 0; i < e.meters.size(); ++i) {
                if (!e.meters[i].trusted) {
                    edit.Remove(kMeterSection, meterKeys[i]);
                    edit.Set(kMeterSection, meterKeys[i], "0");
                }
            }
            // A journal game that stands twice keeps its first text only (the copy aside has both).
            for (int n = 1; n <= kGamesRecalled; ++n) {
                const std::string key = LastGameKey(n);
                if (edit.Count(kLastGamesSection, key) > 1) {
                    const std::string first = edit.Get(kLastGamesSection, key, "");
                    edit.Remove(kLastGamesSection, key);
                    edit.Set(kLastGamesSection, key, first);
                }
            }
            recovery.notTaken = notTaken;
            recovery.notTaken.insert(recovery.notTaken.begin(), e.untrusted.begin(), e.untrusted.end());
        }
        const Wide meters = Wide(ReadMeterText(edit.Get(kMeterSection, CreditMeters::kCredIn, "")).value)
            + ReadMeterText(edit.Get(kMeterSection, CreditMeters::kCredWon, "")).value
            - ReadMeterText(edit.Get(kMeterSection, CreditMeters::kCredOut, "")).value
            - ReadMeterText(edit.Get(kMeterSection, CreditMeters::kCredPlayed, "")).value;
        const Wide unreconciled = meters - recovery.money.credits;
        edit.Remove(kMachineSection, kUnreconciledKey);
        if (unreconciled != 0) {
            const auto kept
                = std::int64_t(std::clamp<Wide>(unreconciled, std::numeric_limits<std::int64_t>::min(), kMaxCredits));
            edit.Set(kMachineSection, kUnreconciledKey, std::to_string(kept));
        }

        // Every meter key stands from here on; a gamble completed here returned its amount.
        MeterChanges completed;
        completed.gambleReturned = gambleReturned;
        CreditMeters::AddInEdit(edit, completed);
        for (const char* key : { kCreditsKey, kPendingWinKey, kGambledKey, kGamesCountedKey })
            edit.Remove(kMachineSection, key);
        edit.Remove(kMachineSection, kGameInProgressKey);
        SetMoney(edit, recovery.money);
        edit.Set(kMachineSection, kGamesCountedKey, std::to_string(counted));
    });
    recovery.written = written;
    if (written) {
        m_versionWritten = version;
        m_moneyWritten = recovery.money;
        m_gamesCounted = counted;
        // The counter's own file follows the record (a run that ended between the two left it short).
        if (ReadGamesPlayed(m_store) != counted && !WriteGamesCount(counted))
            recovery.written = false;
    }
    return recovery;
}

std::vector<RecalledGame> MachineRecord::LastGames() const
{
    std::vector<RecalledGame> games;
    for (int n = 1; n <= kGamesRecalled; ++n) {
        if (const auto game = ParseRecalledGame(m_store.Read(kMeterApplication, kLastGamesSection, LastGameKey(n), "")))
            games.push_back(*game);
    }
    return games;
}

} // namespace velmora
