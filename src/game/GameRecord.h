#pragma once
// What the machine writes down so that nothing is lost when the program ends at any moment: the
// game in progress (recorded with the stake, before the reels move), the cards of a gamble
// (recorded before they are shown), and the journal of the last ten games for recall. Each has a
// one-line text form in the settings file, beside the meters, written in the same atomic step as
// the money it goes with.

#include "game/Gamble.h"
#include "game/GameType.h"
#include "paytable/PayMath.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Where the machine's money and records live: the meters' file ("Velmora"), sections of their own.
inline constexpr const char* kMachineSection = "machine";
inline constexpr const char* kCreditsKey = "Credits";
inline constexpr const char* kPendingWinKey = "PendingWin";
inline constexpr const char* kGambledKey = "Gambled";
inline constexpr const char* kGameInProgressKey = "GameInProgress";
// The games counter, moved in the same write as a game's stake (the "Games" file holds a copy).
inline constexpr const char* kGamesCountedKey = "GamesPlayed";
// What the meters count that a start could not reconcile with the credits on the machine.
inline constexpr const char* kUnreconciledKey = "Unreconciled";
inline constexpr const char* kLastGamesSection = "last games";
inline constexpr int kGamesRecalled = 10;
// The key of the `n`th game back (1 the newest).
std::string LastGameKey(int n);

// What every record of a game holds: when it was played, its type and wager, the stake taken and
// the row order drawn. The reels' positions are each record's own (where they start, or where
// they stop).
struct GamePlayed {
    std::int64_t time = 0; // seconds since 1970
    GameType gameType = GameType::Credits;
    bool freeGame = false;
    int linesPlayed = 1;
    int betPerLine = 1;
    std::int64_t stake = 0;
    int rowOrder = 1;

    bool operator==(const GamePlayed&) const = default;
};

// A game whose stake has been taken and whose win is not pending yet.
struct GameInProgress : GamePlayed {
    std::array<int, kReelCount> startStops {};
    std::int64_t gamesCountAfter = 0; // the games counter once this game is counted

    // Where the reels stop: each start moved on by its reel's spin length.
    std::array<int, kReelCount> StopStops() const;
    bool operator==(const GameInProgress&) const = default;
};

std::string FormatGameInProgress(const GameInProgress& game);
// Nothing when the text is not a whole, valid record.
std::optional<GameInProgress> ParseGameInProgress(std::string_view text);

// One game of the journal, as the recall shows it.
struct RecalledGame : GamePlayed {
    std::array<int, kReelCount> stopStops {};
    // Each played line's win per credit bet, scatter pay included; 0 for the lines not played. The
    // text holds the played lines only (older records hold all nine: the unplayed ones are read as 0).
    std::array<int, kLineCount> lineWins {};
    int scatterPay = 0;
    std::int64_t win = 0;
    std::vector<GambleCard> cards;
    std::optional<std::int64_t> gambleResult; // what the double-up ended with, when the win was gambled
    bool recovered = false;                   // completed at a start after the program had ended mid-game

    bool operator==(const RecalledGame&) const = default;
};

// How a game came to its end: played through, or completed at a start after the program had ended
// mid-game.
enum class GameEnding { Played, CompletedAtStart };

// The journal entry of a stopped game, scored from its record.
RecalledGame RecallOf(const GameInProgress& game, GameEnding ending);
// The same with `score`, the one the machine paid it by (its stop positions' and row order's):
// the journal records what was paid, and a reader who scores the record again can tell.
RecalledGame RecallOf(const GameInProgress& game, GameEnding ending, const SpinScore& score);
std::string FormatRecalledGame(const RecalledGame& game);
std::optional<RecalledGame> ParseRecalledGame(std::string_view text);

// What a gamble of the game's win comes to after its recorded cards: doubled (or four times) by
// each card won, nothing from the first card lost.
std::int64_t AmountAfterCards(const RecalledGame& game);
// A game's amount once its double-up has ended (its win when it was not gambled).
inline std::int64_t FinalAmount(const RecalledGame& game) { return game.gambleResult.value_or(game.win); }

// Where a journal entry's wins and its reels disagree: each recorded figure (a played line's win,
// the scatter pay, the total) that is not what the pay table makes of its stops and row order.
// Empty when they agree.
std::vector<std::string> WinDisagreements(const RecalledGame& game);
// Those, and a stake that is not the wager's, and a gamble whose cards or result do not follow
// from the win (cards of a game that won nothing, a card after the gamble was over, a result that
// is not what the cards settle).
std::vector<std::string> RecordDisagreements(const RecalledGame& game);

} // namespace velmora
