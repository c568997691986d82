#pragma once
// The figures of a recalled game as the "Last Games" window writes them: its time, type and
// wager, each played line that won, the scatter pay, the total, the double-up's cards and result
// and whether it was completed after a restart. Pure text, so the figures can be checked against
// the record without a window.

#include "game/GameRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// One card of a recalled double-up, a row of its table.
struct GambleCardText {
    std::string card;    // "Card 1"
    std::string chose;   // "red", "diamonds"
    std::string drew;    // the suit drawn, "hearts"
    std::string outcome; // "won" or "lost"
    bool operator==(const GambleCardText&) const = default;
};

struct RecalledGameText {
    std::string time;                  // "2024-05-01 18:04:09", local time
    std::string type;                  // "Credits game", "Percent game", with ", free game" for a free game
    std::string wager;                 // "9 lines x 5 = 45"
    std::string lineWins;              // "Line 1: 20", one to a text line; "No line won" when none
    std::string scatter;               // "Scatters pay 10 on each line", empty when they pay nothing
    std::string total;                 // "Total win: 120"
    std::string gamble;                // "Double-up", or "No double-up"
    std::vector<GambleCardText> cards; // the double-up's cards, in the order they were drawn
    std::string gambleEnd;             // "Ended with 40", "Lost: ended with 0" or "Not finished";
                                       // empty without a double-up
    std::string note;                  // "Completed after a restart" for a recovered game; a warning when the
                                       // recorded wins are not what the recorded reels pay
};

// The local time of a record ("1970-01-01 00:00:00" style); the number itself when it has no
// date in the calendar the C library knows.
std::string FormatGameTime(std::int64_t secondsSince1970);

// The row of one card: its number (1 the first), what was chosen, the suit drawn and the outcome.
GambleCardText DescribeGambleCard(int number, const GambleCard& card);

RecalledGameText DescribeRecalledGame(const RecalledGame& game);

// "Game 1 of 10" (the newest is game 1).
std::string GamePosition(int index, int count);

} // namespace velmora
