#include "game/MachineRecord.h"

#include "game/PersistentSettings.h"

#include <algorithm>

namespace velmora {

namespace {

void SetMoney(SettingsEdit& edit, const SavedMoney& money)
{
    edit.Set(kMachineSection, kCreditsKey, std::to_string(money.credits));
    edit.Set(kMachineSection, kPendingWinKey, std::to_string(money.pendingWin));
    edit.Set(kMachineSection, kGambledKey, std::to_string(money.gambled));
}

void PushGame(SettingsEdit& edit, const RecalledGame& game)
{
    for (int n = kGamesRecalled; n > 1; --n) {
        const std::string older = edit.Get(kLastGamesSection, LastGameKey(n - 1), "");
        if (older.empty())
            edit.Remove(kLastGamesSection, LastGameKey(n));
        else
            edit.Set(kLastGamesSection, LastGameKey(n), older);
    }
    edit.Set(kLastGamesSection, LastGameKey(1), FormatRecalledGame(game));
}

// A stored amount: a whole number of credits, never below 0.
std::optional<std::int64_t> ReadAmount(const std::string& text)
{
    const StoredNumber number = ReadMeterText(text);
    if (number.damaged || text.empty() || number.value < 0)
        return std::nullopt;
    return number.value;
}

// What a gamble of the game's win comes to after its cards: doubled (or four times) by each card
// won, nothing from the first card lost.
std::int64_t AmountAfterCards(const RecalledGame& game)
{
    Gamble gamble(game.win);
    for (const GambleCard& card : game.cards)
        gamble.Settle(card);
    return gamble.Amount();
}

} // namespace

bool MachineRecord::Write(const MoneyStep& step)
{
    return m_store.Transact(kMeterApplication, [&](SettingsEdit& edit) {
        CreditMeters::AddInEdit(edit, step.meters);
        SetMoney(edit, step.money);
        if (step.gameStarted)
            edit.Set(kMachineSection, kGameInProgressKey, FormatGameInProgress(*step.gameStarted));
        if (step.gameEnded)
            edit.Remove(kMachineSection, kGameInProgressKey);
        if (step.gamePlayed)
            PushGame(edit, *step.gamePlayed);
        if (step.newestUpdated)
            edit.Set(kLastGamesSection, LastGameKey(1), FormatRecalledGame(*step.newestUpdated));
    });
}

Recovery MachineRecord::Recover()
{
    Recovery recovery;
    std::int64_t gamesCountAfter = 0;
    const bool written = m_store.Transact(kMeterApplication, [&](SettingsEdit& edit) {
        recovery = Recovery {};
        const std::int64_t held = SaturatingAdd(SaturatingAdd(CreditMeters::ReadInEdit(edit, CreditMeters::kCredIn),
                                                    CreditMeters::ReadInEdit(edit, CreditMeters::kCredWon)),
            -SaturatingAdd(CreditMeters::ReadInEdit(edit, CreditMeters::kCredOut),
                CreditMeters::ReadInEdit(edit, CreditMeters::kCredPlayed)));

        const std::string creditsText = edit.Get(kMachineSection, kCreditsKey, "");
        const std::string pendingText = edit.Get(kMachineSection, kPendingWinKey, "");
        const std::string gambledText = edit.Get(kMachineSection, kGambledKey, "");
        const std::string gameText = edit.Get(kMachineSection, kGameInProgressKey, "");
        const bool nothingStored
            = creditsText.empty() && pendingText.empty() && gambledText.empty() && gameText.empty();

        const auto credits = ReadAmount(creditsText);
        const auto pending = ReadAmount(pendingText);
        const auto gambled = ReadAmount(gambledText);
        const auto game = gameText.empty() ? std::optional<GameInProgress>() : ParseGameInProgress(gameText);
        const bool parsed = credits && pending && gambled && (gameText.empty() || game);
        // A win counts in CredWon once it is banked into the credits; until then it is the
        // pending win or the gambled amount, recorded beside the meters.
        const bool balanced = parsed && *credits == held;

        if (nothingStored) {
            // A settings file from before the machine kept its money: what the meters hold is the
            // player's, as credits.
            recovery.money.credits = std::max<std::int64_t>(held, 0);
            if (recovery.money.credits > 0)
                recovery.notes.push_back("the meters hold " + std::to_string(recovery.money.credits)
                    + " credits that were on the machine; they are its credits again");
        } else if (!parsed || !balanced) {
            edit.KeepAside(std::string("the machine's record ")
                + (parsed ? "does not balance with the meters" : "could not be read") + " (Credits \"" + creditsText
                + "\", PendingWin \"" + pendingText + "\", Gambled \"" + gambledText + "\", GameInProgress \""
                + gameText + "\")");
            recovery.money.credits = std::max<std::int64_t>(held, 0);
            recovery.notes.push_back("the machine's record was damaged; the credits come back from the meters: "
                + std::to_string(recovery.money.credits));
        } else {
            recovery.money.credits = *credits;
            recovery.money.pendingWin = *pending;
            // A gamble is open while an amount is gambled or the newest game has cards without a
            // result: a last card that lost leaves nothing gambled, and the gamble still ends here.
            const auto newest = ParseRecalledGame(edit.Get(kLastGamesSection, LastGameKey(1), ""));
            const bool cardsOpen = newest && !newest->cards.empty() && !newest->gambleResult;
            if (*gambled > 0 || cardsOpen) {
                // Its last card, recorded before it was shown, already settled the amount.
                recovery.money.pendingWin = SaturatingAdd(recovery.money.pendingWin, *gambled);
                recovery.notes.push_back(
                    "a gamble was open: its " + std::to_string(*gambled) + " credits are the pending win");
                if (newest) {
                    RecalledGame settled = *newest;
                    // The Percent type holds no money: its amount comes from the cards alone.
                    settled.gambleResult = newest->percentType ? AmountAfterCards(*newest) : *gambled;
                    edit.Set(kLastGamesSection, LastGameKey(1), FormatRecalledGame(settled));
                }
            }
            if (game) {
                RecalledGame completed = RecallOf(*game, true);
                if (!game->percentType)
                    recovery.money.pendingWin = SaturatingAdd(recovery.money.pendingWin, completed.win);
                PushGame(edit, completed);
                recovery.completedGame = completed;
                gamesCountAfter = game->gamesCountAfter;
                recovery.notes.push_back("a game was in progress: it was completed from its recorded stops and won "
                    + std::to_string(completed.win));
            }
        }
        edit.Remove(kMachineSection, kGameInProgressKey);
        SetMoney(edit, recovery.money);
    });
    recovery.written = written;
    // The game was counted right after its start was recorded; a run that ended in between left
    // the counter one short.
    if (gamesCountAfter > 0 && ReadGamesPlayed(m_store) < gamesCountAfter)
        CountGamePlayed(m_store);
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
