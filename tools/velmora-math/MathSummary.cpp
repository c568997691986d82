/*
 * Condenses an enumeration's tallies into the figures of a report and derives the tables for
 * gambling a win and for awarding free games. Wins are counted in bets per line, so one game
 * stakes as many units as it has lines, and the returns are divided by games times lines. Sums
 * stay in 128-bit integers and fractions, and doubles appear only in the final figures.
 */
#include "MathSummary.h"

#include "TextTable.h"

#include <cmath>
#include <stdexcept>

namespace velmora::math {

namespace {

// Bands exclude their lower edge and include the upper one; an upper edge of -1 means no limit.
// BandOf needs them in ascending order.
std::vector<WinBand> EmptyBands()
{
    const int edges[] = { 0, 1, 2, 5, 10, 20, 50, 100, 1000 };
    std::vector<WinBand> bands;
    bands.push_back({ "0", -1, 0, 0, 0.0 });
    for (std::size_t i = 0; i + 1 < std::size(edges); ++i)
        bands.push_back({ TextTable::Join({ "(", std::to_string(edges[i]), ",", std::to_string(edges[i + 1]), "]" }),
            edges[i], edges[i + 1], 0, 0.0 });
    bands.push_back({ "> 1000", 1000, -1, 0, 0.0 });
    return bands;
}

std::size_t BandOf(const std::vector<WinBand>& bands, std::uint64_t win, int lines)
{
    if (win == 0)
        return 0;
    // The edges are multiplied by the lines so that the comparison stays in whole numbers: on 20
    // lines a win of 40 falls in (1,2], and 41 in (2,5].
    for (std::size_t band = 1; band < bands.size(); ++band)
        if (bands[band].upperStakes < 0 || win <= std::uint64_t(bands[band].upperStakes) * std::uint64_t(lines))
            return band;
    return bands.size() - 1;
}

} // namespace

// The histogram's index is the win and its value the number of games. Its counts must add up to
// the enumeration's outcomes, or the averages and the variance do not hold. Zero lines make the
// stake 0, which the Fraction constructor rejects.
LineCountSummary MathSummary::Summarise(const Enumeration& enumeration, const LineCountTotals& totals)
{
    if (enumeration.outcomes == 0)
        throw std::invalid_argument("an enumeration of no games");
    LineCountSummary summary;
    summary.lines = totals.lines;
    summary.games = enumeration.outcomes;
    const UInt128 games = enumeration.outcomes;
    const UInt128 staked = games * UInt128(totals.lines);

    UInt128 totalWin = 0;
    UInt128 sumOfSquares = 0;
    std::uint64_t winningGames = 0;
    std::uint64_t smallWins = 0;
    summary.bands = EmptyBands();
    for (std::size_t win = 0; win < totals.histogram.size(); ++win) {
        const std::uint64_t count = totals.histogram[win];
        if (count == 0)
            continue;
        totalWin += UInt128(count) * win;
        sumOfSquares += UInt128(count) * win * win;
        if (win > 0) {
            winningGames += count;
            // A win no larger than the stake still counts as a win here; its share is reported
            // separately.
            if (win <= std::size_t(totals.lines))
                smallWins += count;
            // Wins are visited in ascending order, so the last one with any games is the largest.
            summary.largestWin = int(win);
            summary.largestWinGames = count;
        }
        summary.bands[BandOf(summary.bands, win, totals.lines)].games += count;
    }
    for (auto& band : summary.bands)
        band.share = double(band.games) / double(games);

    summary.rtp = Fraction(totalWin, staked);
    summary.rtpPercent = 100.0 * summary.rtp.ToDouble();
    summary.hitFrequency = double(winningGames) / double(games);
    summary.winsAtOrBelowStake = winningGames == 0 ? 0.0 : double(smallWins) / double(winningGames);
    // Variance of the win per unit staked, exactly: (N x sum w^2 - (sum w)^2) / (N^2 lines^2).
    const UInt128 spread = games * sumOfSquares - totalWin * totalWin;
    summary.sdPerStake = std::sqrt(Fraction(spread, games * games).ToDouble()) / totals.lines;
    summary.volatility90 = kZ90 * summary.sdPerStake;
    summary.volatility95 = kZ95 * summary.sdPerStake;
    summary.triggerChance = Fraction(enumeration.triggers, games);

    for (std::size_t symbol = 0; symbol < totals.runWins.size(); ++symbol)
        for (std::size_t run = 0; run < 4; ++run)
            summary.runReturn[symbol][run] = double(totals.runWins[symbol][run]) / double(staked);
    summary.scatterReturn = double(totals.scatterWins) / double(staked);
    return summary;
}

std::vector<LineCountSummary> MathSummary::SummariseAll(const Enumeration& enumeration)
{
    std::vector<LineCountSummary> summaries;
    for (const auto& totals : enumeration.byLines)
        summaries.push_back(Summarise(enumeration, totals));
    return summaries;
}

// One row is carried from gamble to gamble and a copy stored each time. After three gambles colour
// stands at 8 times with chance 1/8 and suit at 64 times with 1/64, so both returns are exactly 1.
std::vector<DoubleUpRow> MathSummary::DoubleUp(int maxGambles)
{
    std::vector<DoubleUpRow> rows;
    DoubleUpRow row;
    row.colourMultiplier = 1;
    row.suitMultiplier = 1;
    row.colourChance = Fraction(1, 1);
    row.suitChance = Fraction(1, 1);
    for (int gamble = 1; gamble <= maxGambles; ++gamble) {
        row.gambles = gamble;
        row.colourMultiplier *= 2;
        row.colourChance = row.colourChance * Fraction(1, 2); // two colours among four suits
        row.suitMultiplier *= 4;
        row.suitChance = row.suitChance * Fraction(1, 4);
        row.colourReturn = row.colourChance * Fraction(row.colourMultiplier, 1);
        row.suitReturn = row.suitChance * Fraction(row.suitMultiplier, 1);
        rows.push_back(row);
    }
    return rows;
}

// The free games per paid game are the trigger chance times the award, and each returns the same
// RTP as a paid one. With a chance of 1/100 and 10 games awarded that is 1/10, so the RTP grows by
// 11/10 and free games make up 0.1/1.1, about 9%, of all games. Triggers during free games add
// nothing in this formula.
std::vector<FreeGamesRow> MathSummary::FreeGames(const Fraction& rtp, const Fraction& triggerChance, int maxAwarded)
{
    std::vector<FreeGamesRow> rows;
    // The first row awards no games and so shows the plain RTP.
    for (int awarded = 0; awarded <= maxAwarded; ++awarded) {
        FreeGamesRow row;
        row.awarded = awarded;
        const Fraction freePerPaid = triggerChance * Fraction(UInt128(awarded), 1);
        row.rtp = rtp * (Fraction(1, 1) + freePerPaid);
        row.rtpPercent = 100.0 * row.rtp.ToDouble();
        row.freeGamesPerPaid = freePerPaid.ToDouble();
        row.freeShare = row.freeGamesPerPaid / (1.0 + row.freeGamesPerPaid);
        rows.push_back(row);
    }
    return rows;
}

} // namespace velmora::math
