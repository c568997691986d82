/*
 * Turns one exact enumeration into the full set of figures that the text and JSON renderers print.
 * Build checks its input, copies what describes the game, then makes one entry per line count: a
 * summary, the mean square of the win and the list of paying combinations. Only after that can the
 * liability and the gambling plans be worked out, since both read the finished entries. Counts and
 * shares stay whole numbers or exact fractions, and floating point enters where a square root is
 * taken. The small queries at the end work on a finished sheet and change nothing.
 */
#include "ParSheet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace velmora::math {

namespace {

// Lists the symbols in ascending order, because the map is sorted by symbol, and leaves out those
// that stand on no strip. A symbol missing from one reel still has a zero there, since a new map
// entry starts with its array zeroed.
std::vector<std::pair<Symbol, std::array<int, kReelCount>>> ReelSymbolCounts(const GameModel& model)
{
    std::map<Symbol, std::array<int, kReelCount>> counts;
    for (std::size_t reel = 0; reel < model.strips.size(); ++reel)
        for (const Symbol symbol : model.strips[reel])
            ++counts[symbol][reel];
    return { counts.begin(), counts.end() };
}

// The index into the histogram is the win itself and the value is how many games won it, so two
// games winning 30 add 2 x 900 = 1800. The count is widened first, which keeps the whole product
// in 128 bits.
UInt128 SumOfSquares(const LineCountTotals& totals)
{
    UInt128 sum = 0;
    for (std::size_t win = 0; win < totals.histogram.size(); ++win)
        sum += UInt128(totals.histogram[win]) * win * win;
    return sum;
}

// Line combinations by symbol and run, then scatter pays by count; the combinations that pay but
// never show are gathered in `unreachable`.
std::vector<ParCombination> Combinations(const GameModel& model, const Enumeration& enumeration,
    const LineCountTotals& totals, std::vector<ParCombination>& unreachable)
{
    const UInt128 games = enumeration.outcomes;
    // Line combinations are measured per line played and scatters per game, so two denominators
    // are needed: 1000 games on 5 lines are 5000 lines played.
    const UInt128 linesPlayed = games * UInt128(totals.lines);
    std::vector<ParCombination> combinations;
    for (int symbol = 0; symbol < kSymbolIds; ++symbol)
        for (int run = 2; run <= kReelCount; ++run) {
            ParCombination line;
            line.symbol = Symbol(symbol);
            line.length = run;
            line.pays = model.linePay(symbol, run);
            line.count = totals.runHits[std::size_t(symbol)][std::size_t(run - 2)];
            // The enumeration keeps hits and credits won apart, so the two can be checked against
            // the pay table: 40 hits of a run paying 25 must have won 1000. A mismatch stops the
            // sheet, because the shares below would otherwise rest on another pay table than the
            // one shown.
            const std::uint64_t won = totals.runWins[std::size_t(symbol)][std::size_t(run - 2)];
            if (won != line.count * std::uint64_t(line.pays))
                throw std::logic_error("the enumeration paid symbol " + std::to_string(symbol) + " x"
                    + std::to_string(run) + " other than the pay table does");
            // A run that no line showed gets no row. It is kept as unreachable if the table gives
            // it a pay; a run that pays nothing is dropped.
            if (line.count == 0) {
                if (line.pays > 0)
                    unreachable.push_back(line);
                continue;
            }
            line.probability = Fraction(line.count, linesPlayed);
            line.returnShare = Fraction(won, linesPlayed);
            combinations.push_back(line);
        }
    // The index is the number of scatters in the window. Counts that pay nothing or never occur
    // are skipped, and unlike line runs they are not reported as unreachable.
    for (std::size_t count = 0; count < enumeration.scatterGames.size(); ++count) {
        ParCombination scatter;
        scatter.kind = ParCombination::Kind::Scatter;
        scatter.length = int(count);
        scatter.pays = model.scatterPay(int(count));
        scatter.count = enumeration.scatterGames[count];
        if (scatter.pays == 0 || scatter.count == 0)
            continue;
        scatter.probability = Fraction(scatter.count, games);
        // Paid on each of the lines played, per unit staked: the line count cancels.
        scatter.returnShare = Fraction(UInt128(scatter.count) * UInt128(scatter.pays), games);
        combinations.push_back(scatter);
    }
    return combinations;
}

// Tries every line count with every bet and keeps the largest payout, taking the top award through
// a full series of the better-paying guess. With five guesses at 4 each the factor is 4^5 = 1024,
// so a top award of 500 at bet 2 comes to 1,024,000 credits.
ParLiability Liability(const GameModel& model, const std::vector<ParLineCount>& lineCounts)
{
    const std::vector<DoubleUpRow> doubleUp = MathSummary::DoubleUp();
    ParLiability liability;
    liability.gambles = doubleUp.back().gambles;
    liability.multiplierPerGamble = std::max(doubleUp.front().colourMultiplier, doubleUp.front().suitMultiplier);
    liability.gambleFactor = std::max(doubleUp.back().colourMultiplier, doubleUp.back().suitMultiplier);
    for (const auto& entry : lineCounts)
        for (const int bet : model.betsPerLine) {
            const std::uint64_t credits
                = std::uint64_t(entry.summary.largestWin) * std::uint64_t(bet) * liability.gambleFactor;
            // The strict comparison keeps the first of equal payouts, so a tie goes to the line
            // count and bet that come earlier. If nothing wins, the lines and bet stay 0.
            if (credits > liability.credits) {
                liability.credits = credits;
                liability.lines = entry.summary.lines;
                liability.betPerLine = bet;
                liability.topAward = entry.summary.largestWin;
            }
        }
    return liability;
}

// E[G] and E[G^2] of `guesses` right guesses in a row from a double-up row: the chance p of all
// of them and what they pay, M; E[G] = M p and E[G^2] = M^2 p.
std::pair<Fraction, Fraction> Moments(const Fraction& chance, std::uint64_t multiplier)
{
    const Fraction mean = chance * Fraction(multiplier, 1);
    return { mean, mean * Fraction(multiplier, 1) };
}

// Gives each plan the first two moments of its multiplier and, from them, one standard deviation
// per line count, in the order of `lineCounts`; the renderers rely on that order when they index
// by position.
std::vector<ParGamblePlan> GamblePlans(const std::vector<ParLineCount>& lineCounts)
{
    const std::vector<DoubleUpRow> doubleUp = MathSummary::DoubleUp();
    struct Plan {
        const char* name;
        int colours;
        int suits;
    };
    const Plan plans[] = {
        { "no gamble", 0, 0 },
        { "one colour", 1, 0 },
        { "one suit", 0, 1 },
        { "two colours", 2, 0 },
        { "five colours", 5, 0 },
        { "five suits", 0, 5 },
    };
    std::vector<ParGamblePlan> result;
    for (const Plan& plan : plans) {
        // A plan longer than the double-up table is left out, which also keeps the row lookups
        // below inside the table.
        if (plan.colours + plan.suits > int(doubleUp.size()))
            continue;
        ParGamblePlan gamble;
        gamble.name = plan.name;
        gamble.colours = plan.colours;
        gamble.suits = plan.suits;
        gamble.meanFactor = Fraction(1, 1);
        gamble.meanSquareFactor = Fraction(1, 1);
        if (plan.colours > 0) {
            // Row n - 1 is read as the one for n guesses in a row. Five suits at chance 1/1024 and
            // multiplier 1024 give a mean of 1 and a mean square of 1024.
            const DoubleUpRow& row = doubleUp[std::size_t(plan.colours - 1)];
            const auto [mean, meanSquare] = Moments(row.colourChance, row.colourMultiplier);
            gamble.meanFactor = gamble.meanFactor * mean;
            gamble.meanSquareFactor = gamble.meanSquareFactor * meanSquare;
        }
        if (plan.suits > 0) {
            const DoubleUpRow& row = doubleUp[std::size_t(plan.suits - 1)];
            const auto [mean, meanSquare] = Moments(row.suitChance, row.suitMultiplier);
            gamble.meanFactor = gamble.meanFactor * mean;
            gamble.meanSquareFactor = gamble.meanSquareFactor * meanSquare;
        }
        // The card is drawn apart from the game: E[(W G)^2] = E[G^2] E[W^2] and E[W G] = E[G] E[W].
        for (const auto& entry : lineCounts) {
            const double mean = gamble.meanFactor.ToDouble() * entry.summary.rtp.ToDouble();
            // Variance is the mean square less the squared mean. Rounding could leave a tiny
            // negative number when the two nearly cancel, so it is held at 0 before the square
            // root.
            const double meanSquare = gamble.meanSquareFactor.ToDouble() * entry.meanSquarePerStake.ToDouble();
            gamble.sdPerStake.push_back(std::sqrt(std::max(0.0, meanSquare - mean * mean)));
        }
        result.push_back(gamble);
    }
    return result;
}

} // namespace

ParSheet ParSheet::Build(const GameModel& model, const Enumeration& enumeration)
{
    if (!model.linePay)
        throw std::invalid_argument("a PAR sheet needs the game's pay table");
    if (enumeration.outcomes == 0 || enumeration.byLines.empty())
        throw std::invalid_argument("a PAR sheet of no games");
    ParSheet sheet;
    sheet.game = model.name;
    const PayMathTables tables = model.Tables();
    sheet.tablesText = tables.CanonicalText();
    sheet.fingerprint = tables.Fingerprint();
    sheet.symbolNames = model.symbolNames;
    sheet.outcomes = enumeration.outcomes;
    sheet.positions = model.PositionCount();
    sheet.rowOrders = model.rowOrderCount;
    sheet.betsPerLine = model.betsPerLine;
    sheet.reelSymbols = ReelSymbolCounts(model);
    for (int reel = 1; reel <= kReelCount; ++reel)
        sheet.stripLengths[std::size_t(reel - 1)] = model.StripLength(reel);

    for (const auto& totals : enumeration.byLines) {
        ParLineCount entry;
        entry.summary = MathSummary::Summarise(enumeration, totals);
        const auto lines = UInt128(totals.lines);
        // The histogram counts wins in bets per line while the stake is `lines` such bets, so the
        // squares are divided by lines squared: a win of 30 on 10 lines is 3 stakes and adds 900 /
        // 100 = 9.
        entry.meanSquarePerStake = Fraction(SumOfSquares(totals), UInt128(enumeration.outcomes) * lines * lines);
        std::vector<ParCombination> unreachable;
        entry.combinations = Combinations(model, enumeration, totals, unreachable);
        // Comparing addresses picks out the last entry, so the list of one line count is kept and
        // not one per pass.
        if (&totals == &enumeration.byLines.back())
            sheet.unreachable = unreachable; // the most lines show the most
        for (const auto& combination : entry.combinations) {
            if (combination.kind == ParCombination::Kind::Line)
                entry.lineHits += combination.count;
            // Added as exact fractions, so that the total can be set beside the summary's return
            // without rounding differences.
            entry.combinationReturn = entry.combinationReturn + combination.returnShare;
        }
        sheet.lineCounts.push_back(std::move(entry));
    }

    sheet.liability = Liability(model, sheet.lineCounts);
    sheet.gamblePlans = GamblePlans(sheet.lineCounts);
    // Steps by factors of ten from 10^3 to 10^8, six entries.
    for (std::uint64_t games = 1000; games <= 100'000'000; games *= 10)
        sheet.confidenceGames.push_back(games);
    sheet.triggerChance = Fraction(enumeration.triggers, enumeration.outcomes);
    sheet.triggerScatters = model.triggerScatters;
    sheet.freeGamesAwarded = kFreeGamesAwarded;
    return sheet;
}

// With a deviation of 10 and 10^6 games this is 1.96 x 10 / 1000 = 0.0196, or 1.96 percentage
// points. The games must be above zero, as they divide.
double ParSheet::HalfWidth95(double sdPerStake, std::uint64_t games)
{
    return kZ95 * sdPerStake / std::sqrt(double(games));
}

// Compares each list with that of the first line count, entry by entry and in order; lists of
// different length differ. Raw counts are left out because they grow with the lines played. There
// must be at least one line count.
bool ParSheet::CombinationsAlikeOnEveryLineCount() const
{
    const auto alike = [](const ParCombination& a, const ParCombination& b) {
        return a.kind == b.kind && a.symbol == b.symbol && a.length == b.length && a.probability == b.probability
            && a.returnShare == b.returnShare;
    };
    const auto& first = lineCounts.front().combinations;
    return std::all_of(lineCounts.begin(), lineCounts.end(), [&](const ParLineCount& entry) {
        return std::equal(first.begin(), first.end(), entry.combinations.begin(), entry.combinations.end(), alike);
    });
}

// Falls back to the number when the symbol has no name, including the -1 that scatter entries
// carry.
std::string ParSheet::SymbolName(Symbol symbol) const
{
    if (symbol >= 0 && std::size_t(symbol) < symbolNames.size())
        return symbolNames[std::size_t(symbol)];
    return "symbol " + std::to_string(symbol);
}

} // namespace velmora::math
