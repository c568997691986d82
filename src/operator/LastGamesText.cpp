/*
 * Turns one recalled game into the strings the window shows, without touching any window.
 * DescribeRecalledGame fills them from the record's own figures, using the small formatters for
 * time and cards, and at the end checks those figures against the recorded reels. A disagreement
 * only adds a note; the recorded amounts are still the ones written.
 */
#include "operator/LastGamesText.h"

#include "paytable/PayMath.h"

#include <array>
#include <ctime>

namespace velmora {

namespace {

constexpr std::array<const char*, 4> kSuitNames { "spades", "clubs", "hearts", "diamonds" };
constexpr std::array<const char*, 2> kColourNames { "black", "red" };

// A suit number outside 0 to 3 is written as "?" and never indexes the table.
const char* SuitName(int suit) { return suit >= 0 && suit < 4 ? kSuitNames[std::size_t(suit)] : "?"; }

std::string Credits(std::int64_t amount) { return std::to_string(amount); }

} // namespace

std::string FormatGameTime(std::int64_t secondsSince1970)
{
    const auto time = std::time_t(secondsSince1970);
    std::tm local {};
    char text[32] = {};
    // Both calls can fail: localtime_r on a time whose year does not fit, strftime when the text
    // does not fit the buffer. Either way the plain number is returned.
    if (localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return std::to_string(secondsSince1970);
    return text;
}

GambleCardText DescribeGambleCard(int number, const GambleCard& card)
{
    const char* chosen = card.onSuit
        ? SuitName(card.choice)
        : (card.choice == 0 || card.choice == 1 ? kColourNames[std::size_t(card.choice)] : "?");
    return { "Card " + std::to_string(number), chosen, SuitName(card.suit), card.Won() ? "won" : "lost" };
}

std::string GamePosition(int index, int count)
{
    return "Game " + std::to_string(index + 1) + " of " + std::to_string(count);
}

RecalledGameText DescribeRecalledGame(const RecalledGame& game)
{
    RecalledGameText text;
    text.time = FormatGameTime(game.time);
    text.type = std::string(game.gameType == GameType::Percent ? "Percent game" : "Credits game")
        + (game.freeGame ? ", free game" : "");
    text.wager = std::to_string(game.linesPlayed) + (game.linesPlayed == 1 ? " line x " : " lines x ")
        + std::to_string(game.betPerLine) + " = " + Credits(game.stake);

    // Each played line that won, in credits: its own win and the scatter pay, as it was paid.
    int shown = 0;
    // Lines are numbered from 1 and their wins stored from 0. The kLineCount bound ends the loop
    // even if the record claims more lines.
    for (int line = 1; line <= game.linesPlayed && line <= kLineCount; ++line) {
        const int perCredit = game.lineWins[std::size_t(line - 1)];
        if (perCredit == 0)
            continue;
        text.lineWins += shown == 0 ? "" : "\n";
        // The win is kept per credit bet, so 4 at a bet of 5 is written as 20. The multiplication
        // is done in 64 bits.
        text.lineWins += "Line " + std::to_string(line) + ": " + Credits(std::int64_t(perCredit) * game.betPerLine);
        ++shown;
    }
    if (shown == 0)
        text.lineWins = "No line won";
    if (game.scatterPay != 0)
        text.scatter = "Scatters pay " + Credits(std::int64_t(game.scatterPay) * game.betPerLine) + " on each line";
    text.total = "Total win: " + Credits(game.win);

    // A double-up counts as played if it has a card or a result, so one that ended before any card
    // still gets its heading.
    if (game.cards.empty() && !game.gambleResult) {
        text.gamble = "No double-up";
    } else {
        text.gamble = "Double-up";
        for (std::size_t card = 0; card < game.cards.size(); ++card)
            text.cards.push_back(DescribeGambleCard(int(card) + 1, game.cards[card]));
        // Presence is tested before the value, because 0 is a real result (a lost gamble) and
        // differs from having none.
        if (!game.gambleResult)
            text.gambleEnd = "Not finished";
        else if (*game.gambleResult == 0)
            text.gambleEnd = "Lost: ended with 0";
        else
            text.gambleEnd = "Ended with " + Credits(*game.gambleResult);
    }

    // The record holds the figures as they were paid; the reels it holds must pay the same.
    const bool agrees = WinDisagreements(game).empty();
    if (game.recovered)
        text.note = "Completed after a restart";
    if (!agrees)
        text.note += std::string(text.note.empty() ? "" : "\n") + "The recorded wins are not what these reels pay";
    return text;
}

} // namespace velmora
