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

struct RecalledGameText {
    std::string time;     // "2024-05-01 18:04:09", local time
    std::string type;     // "Credits game", "Percent game", with ", free game" for a free game
    std::string wager;    // "9 lines x 5 = 45"
    std::string lineWins; // "Line 1: 20", one to a text line; "No line won" when none
    std::string scatter;  // "Scatters pay 10 on each line", empty when they pay nothing
    std::string total;    // "Total win: 120"
    std::string gamble;   // "Double-up:" then a line per card, then its result; "No double-up"
    std::string note;     // "Completed after a restart" for a recovered game; a warning when the
                          // recorded wins are not what the recorded reels pay
};

// The local time of a record ("1970-01-01 00:00:00" style); the number itself when it has no
// date in the calendar the C library knows.
std::string FormatGameTime(std::int64_t secondsSince1970);

// The text of one card: "chose red, drew hearts - won".
std::string FormatGambleCard(const GambleCard& card);

RecalledGameText DescribeRecalledGame(const RecalledGame& game);

// "Game 1 of 10" (the newest is game 1).
std::string GamePosition(int index, int count);

} // namespace velmora
