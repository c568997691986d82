/*
 * Prints a finished sheet as a plain-text report in eight numbered sections. Render writes the
 * heading and joins the sections, and most of these come from a helper that fills one or more text
 * tables and adds the explanation around them. Tables with a column per line count share two
 * helpers, which walk the same list and so keep headings and cells in step. Figures are read from
 * the sheet and turned into decimals only when printed; what is still worked out here is small,
 * such as totals, ratios and roundings. The sheet needs at least one line count, since several
 * sections take the first or the last.
 */
#include "ParSheetText.h"

#include "TextTable.h"

#include <cmath>
#include <cstdio>

namespace velmora::math {

namespace {

std::string LinesLabel(int lines) { return std::to_string(lines) + (lines == 1 ? " line" : " lines"); }

// A probability to six significant digits: 0.0123457, 1.024e-07.
std::string Probability(const Fraction& chance)
{
    // Six significant digits with sign, point and exponent take 13 characters or so, as in
    // -1.23457e-308, so the buffer has ample room and snprintf would cut the text short rather
    // than overrun it.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", chance.ToDouble());
    return buffer;
}

// In lowest terms; a whole number without its "/1".
std::string Exact(const Fraction& value)
{
    return value.Denominator() == 1 ? ToString(value.Numerator()) : value.ToString();
}

std::string OneIn(const Fraction& chance) { return TextTable::OneIn(chance.ToDouble()); }

// Turns a fraction of the stake into percentage points: 0.0196 becomes +-1.96.
std::string Points(double share) { return "+-" + TextTable::Fixed(100.0 * share, 2); }

// Made for powers of ten, as the sheet's list of games holds. The logarithm is rounded to the
// nearest whole number because a result just under 3 for 1000 would otherwise be cut to 2.
std::string GamesLabel(std::uint64_t games)
{
    const int power = int(std::lround(std::log10(double(games))));
    return TextTable::Join({ "10^", std::to_string(power), " = ", TextTable::Grouped(games) });
}

// The first cell heads the label column; the rest follow the order of the sheet's line counts,
// which LineCountRow repeats.
std::vector<std::string> LineCountHeader(const ParSheet& sheet, std::string first)
{
    std::vector<std::string> row { std::move(first) };
    for (const auto& entry : sheet.lineCounts)
        row.push_back(LinesLabel(entry.summary.lines));
    return row;
}

// Takes any callable that turns a line count's entry into text, so a table row needs just a label
// and a short lambda.
template<typename Cell> std::vector<std::string> LineCountRow(const ParSheet& sheet, std::string label, Cell cell)
{
    std::vector<std::string> row { std::move(label) };
    for (const auto& entry : sheet.lineCounts)
        row.push_back(cell(entry));
    return row;
}

// Shows the return twice, as the exact fraction and as a percentage to six places, so that the
// rounded figure can be checked against the exact one.
std::string ReturnAndSpread(const ParSheet& sheet)
{
    TextTable table;
    table.AddRow(LineCountHeader(sheet, ""));
    table.AddRule();
    table.AddRow(
        LineCountRow(sheet, "Return to player, exact", [](const ParLineCount& e) { return e.summary.rtp.ToString(); }));
    table.AddRow(LineCountRow(sheet, "Return to player",
        [](const ParLineCount& e) { return TextTable::Fixed(e.summary.rtpPercent, 6) + "%"; }));
    table.AddRow(LineCountRow(
        sheet, "Hit frequency", [](const ParLineCount& e) { return TextTable::Percent(e.summary.hitFrequency, 4); }));
    // The reciprocal of the hit frequency: 0.25 reads as one win in 4.000 games.
    table.AddRow(LineCountRow(sheet, "  one win in",
        [](const ParLineCount& e) { return TextTable::Fixed(1.0 / e.summary.hitFrequency, 3) + " games"; }));
    table.AddRow(LineCountRow(sheet, "Standard deviation per unit staked",
        [](const ParLineCount& e) { return TextTable::Fixed(e.summary.sdPerStake, 4); }));
    table.AddRow(LineCountRow(sheet, "Volatility index, 90% (1.645 SD)",
        [](const ParLineCount& e) { return TextTable::Fixed(e.summary.volatility90, 4); }));
    table.AddRow(LineCountRow(sheet, "Volatility index, 95% (1.960 SD)",
        [](const ParLineCount& e) { return TextTable::Fixed(e.summary.volatility95, 4); }));
    // Hits on all lines divided by games, not by lines played, so it can pass 1 when several lines
    // pay at once: 30 hits in 20 games are 1.50000. Scatter pays are not in it.
    table.AddRow(LineCountRow(sheet, "Paying lines per game",
        [&](const ParLineCount& e) { return TextTable::Fixed(double(e.lineHits) / double(sheet.outcomes), 5); }));
    return table.Render();
}

// One row per symbol and one column per reel, with a total on the right. A symbol missing from a
// reel is printed as 0 to keep the columns complete.
std::string ReelSymbols(const ParSheet& sheet)
{
    TextTable table;
    std::vector<std::string> header { "Symbol" };
    for (int reel = 1; reel <= kReelCount; ++reel)
        header.push_back("reel " + std::to_string(reel));
    header.emplace_back("all reels");
    table.AddRow(header);
    table.AddRule();
    for (const auto& [symbol, counts] : sheet.reelSymbols) {
        std::vector<std::string> row { sheet.SymbolName(symbol) + " (" + std::to_string(symbol) + ")" };
        int all = 0;
        for (const int count : counts) {
            row.push_back(std::to_string(count));
            all += count;
        }
        row.push_back(std::to_string(all));
        table.AddRow(row);
    }
    table.AddRule();
    // The bottom row comes from the strip lengths and not from adding up the columns above, so it
    // can serve to check them.
    std::vector<std::string> stops { "Stops" };
    int all = 0;
    for (const int length : sheet.stripLengths) {
        stops.push_back(std::to_string(length));
        all += length;
    }
    stops.push_back(std::to_string(all));
    table.AddRow(stops);
    return table.Render();
}

std::string CombinationName(const ParSheet& sheet, const ParCombination& combination)
{
    if (combination.kind == ParCombination::Kind::Scatter)
        return std::to_string(combination.length) + " scatters";
    return TextTable::Join({ sheet.SymbolName(combination.symbol), " x", std::to_string(combination.length) });
}

// Line combinations of the line counts at `columns` (indexes into sheet.lineCounts), the
// probability and share read from the first of them.
std::string LineCombinations(const ParSheet& sheet, const std::vector<std::size_t>& columns)
{
    // Each listed line count gets its own column of hits, but the probability and share columns
    // appear once. That holds only if the caller passes line counts that agree on them, or a
    // single one.
    TextTable table;
    std::vector<std::string> header { "Combination", "pays" };
    for (const std::size_t column : columns)
        header.push_back("lines paid, " + LinesLabel(sheet.lineCounts[column].summary.lines));
    for (const char* title : { "per line", "one line in", "return share" })
        header.emplace_back(title);
    table.AddRow(header);
    table.AddRule();
    const ParLineCount& first = sheet.lineCounts[columns.front()];
    // The same index is used in every column's list, so the lists must hold the same combinations
    // in the same order. The alike check secures this when there are several columns; with one
    // column there is nothing to match.
    for (std::size_t i = 0; i < first.combinations.size(); ++i) {
        const ParCombination& combination = first.combinations[i];
        if (combination.kind != ParCombination::Kind::Line)
            continue;
        std::vector<std::string> row { CombinationName(sheet, combination), std::to_string(combination.pays) };
        for (const std::size_t column : columns)
            row.push_back(TextTable::Grouped(sheet.lineCounts[column].combinations[i].count));
        row.push_back(Probability(combination.probability));
        row.push_back(OneIn(combination.probability));
        row.push_back(TextTable::Percent(combination.returnShare.ToDouble(), 4));
        table.AddRow(row);
    }
    table.AddRule();
    std::vector<std::string> total { "All line pays", "" };
    // Adds the exact fractions and rounds once at the end, so the total may differ in the last
    // digit from the sum of the rounded rows. Scatter shares are left out here, as they have a
    // table of their own.
    Fraction lineReturn;
    for (const auto& combination : first.combinations)
        if (combination.kind == ParCombination::Kind::Line)
            lineReturn = lineReturn + combination.returnShare;
    for (const std::size_t column : columns)
        total.push_back(TextTable::Grouped(sheet.lineCounts[column].lineHits));
    // Chance that a line pays at all: hits over games times lines, so 600 hits in 1000 games on 5
    // lines give 0.12. Both factors are widened before they are multiplied.
    const Fraction perLine(first.lineHits, UInt128(sheet.outcomes) * UInt128(first.summary.lines));
    total.push_back(Probability(perLine));
    total.push_back(OneIn(perLine));
    total.push_back(TextTable::Percent(lineReturn.ToDouble(), 4));
    table.AddRow(total);
    return table.Render();
}

// Picks the scatter entries out of the combined list. Their probability is per game, unlike that
// of the line entries, hence the different headings.
std::string ScatterCombinations(const ParSheet& sheet, const ParLineCount& entry)
{
    TextTable table;
    table.AddRow({ "Scatters anywhere", "pays on every line", "games", "per game", "one game in", "return share" });
    table.AddRule();
    for (const auto& combination : entry.combinations)
        if (combination.kind == ParCombination::Kind::Scatter)
            table.AddRow({ CombinationName(sheet, combination), std::to_string(combination.pays),
                TextTable::Grouped(combination.count), Probability(combination.probability),
                OneIn(combination.probability), TextTable::Percent(combination.returnShare.ToDouble(), 4) });
    return table.Render();
}

std::string Combinations(const ParSheet& sheet)
{
    std::string out;
    // Decides the layout: one shared table when the line counts agree on every probability and
    // share, otherwise a table for each.
    const bool alike = sheet.CombinationsAlikeOnEveryLineCount();
    if (alike) {
        out += "Every line shows each combination with the same probability, so one table serves every line\n"
               "count; the lines paid in one cycle are the line count times those of one line.\n";
        // The first and last line counts are enough to show how the hits grow, since the columns
        // that follow are the same for all.
        out += LineCombinations(sheet, { 0, sheet.lineCounts.size() - 1 });
    } else {
        for (std::size_t column = 0; column < sheet.lineCounts.size(); ++column)
            out += "\n" + LinesLabel(sheet.lineCounts[column].summary.lines) + "\n"
                + LineCombinations(sheet, { column });
    }
    if (!sheet.unreachable.empty()) {
        out += "Pays that no outcome shows, their symbol standing on too few reels:";
        for (std::size_t i = 0; i < sheet.unreachable.size(); ++i)
            out += (i == 0 ? " " : ", ") + CombinationName(sheet, sheet.unreachable[i]);
        out += ".\n";
    }
    out += "A line pays the better of its own run and the run with the wild standing in, counted under\n"
           "the symbol and length that pay it (the plain run when both pay the same).\n\n";
    // Any line count would do for this table: the scatter figures are divided by games and do not
    // depend on the lines played. The first is taken.
    out += ScatterCombinations(sheet, sheet.lineCounts.front());
    out += "Scatters count anywhere in the window (the wild counts as one); their pay is added to every line\n"
           "played, so their share of the stake is the same for every line count.\n\n";

    // Sets two exact figures side by side, the sum over the combinations and the return from the
    // summary. Printed as fractions, they let a reader see whether the two agree to the last
    // digit; the code itself does not compare them.
    TextTable total;
    total.AddRow(LineCountHeader(sheet, ""));
    total.AddRule();
    total.AddRow(LineCountRow(
        sheet, "Return shares added up", [](const ParLineCount& e) { return e.combinationReturn.ToString(); }));
    total.AddRow(
        LineCountRow(sheet, "Return to player, exact", [](const ParLineCount& e) { return e.summary.rtp.ToString(); }));
    out += total.Render();
    return out;
}

// The odds are those of the top award itself, the games that win it over all games, and do not
// change with the bet. The bet columns only scale the award into credits.
std::string TopAwards(const ParSheet& sheet)
{
    TextTable table;
    std::vector<std::string> header { "Lines", "top award", "games per cycle", "odds" };
    for (const int bet : sheet.betsPerLine)
        header.push_back("at bet " + std::to_string(bet));
    table.AddRow(header);
    table.AddRule();
    for (const auto& entry : sheet.lineCounts) {
        const LineCountSummary& s = entry.summary;
        std::vector<std::string> row { std::to_string(s.lines), TextTable::Grouped(std::uint64_t(s.largestWin)),
            TextTable::Grouped(s.largestWinGames), OneIn(Fraction(s.largestWinGames, s.games)) };
        for (const int bet : sheet.betsPerLine)
            row.push_back(TextTable::Grouped(std::uint64_t(s.largestWin) * std::uint64_t(bet)));
        table.AddRow(row);
    }
    return table.Render();
}

// Writes the liability as a multiplication, one factor to a line, so the product can be followed
// by hand from the top award down to the credits.
std::string Liability(const ParSheet& sheet)
{
    const ParLiability& l = sheet.liability;
    // This divides below, so the lines and the bet must not be zero. They are set as soon as the
    // sheet has found one winning amount.
    const std::uint64_t stake = std::uint64_t(l.lines) * std::uint64_t(l.betPerLine);
    std::string out;
    out += "  " + TextTable::Grouped(std::uint64_t(l.topAward)) + " (the top award at " + LinesLabel(l.lines)
        + ", in bets per line)\n";
    out += "  x " + std::to_string(l.betPerLine) + " (the bet per line)\n";
    out += "  x " + std::to_string(l.multiplierPerGamble) + "^" + std::to_string(l.gambles) + " = "
        + TextTable::Grouped(l.gambleFactor) + " (" + std::to_string(l.gambles)
        + " right guesses of the suit in the double-up)\n";
    // Adding half the stake before the whole-number division rounds to the nearest multiple: at a
    // stake of 20, 49 credits give 59 / 20 = 2 and 50 give 60 / 20 = 3. The word "about" is
    // printed when the division leaves a remainder.
    const std::uint64_t stakes = (l.credits + stake / 2) / stake;
    out += "  = " + TextTable::Grouped(l.credits) + " credits, " + (l.credits % stake == 0 ? "" : "about ")
        + TextTable::Grouped(stakes) + " times the stake of " + std::to_string(stake) + " credits\n";
    out += "  (" + TextTable::Grouped(std::uint64_t(l.topAward) * std::uint64_t(l.betPerLine))
        + " credits without the double-up).\n";
    return out;
}

// A row for each number of games and a column for each line count, holding half widths only. The
// sentence below the table adds the return to one of them to show how they are used.
std::string ConfidenceLimits(const ParSheet& sheet)
{
    TextTable table;
    table.AddRow(LineCountHeader(sheet, "Games"));
    table.AddRule();
    for (const std::uint64_t games : sheet.confidenceGames)
        table.AddRow(LineCountRow(sheet, GamesLabel(games),
            [&](const ParLineCount& e) { return Points(ParSheet::HalfWidth95(e.summary.sdPerStake, games)); }));
    const ParLineCount& most = sheet.lineCounts.back();
    const double rtp = most.summary.rtp.ToDouble();
    std::string out = table.Render();
    out += "For example " + LinesLabel(most.summary.lines) + " after 10^6 games: ";
    // The number of games is fixed to match the wording "10^6" just above; change both together.
    // The limits are centred on the last line count's return: 0.95 with a half width of 0.0196
    // reads as 93.04% to 96.96%.
    const double half = ParSheet::HalfWidth95(most.summary.sdPerStake, 1'000'000);
    out += TextTable::Percent(rtp - half, 2) + " .. " + TextTable::Percent(rtp + half, 2) + ".\n";
    return out;
}

// Explains the model, then prints two tables: what each plan does to the deviation at all line
// counts, and the limits that follow for the last line count alone. It ends with the spread of the
// double-up's own return.
std::string DoubleUpLimits(const ParSheet& sheet)
{
    const ParLineCount& most = sheet.lineCounts.back();
    // Plans store their deviations by position, so the last line count is needed as an index as
    // well as an entry.
    const std::size_t mostIndex = sheet.lineCounts.size() - 1;
    std::string out;
    out += "Each gamble is fair: a right colour (1 in 2) doubles the amount, a right suit (1 in 4)\n"
           "quadruples it, a wrong guess loses it. It returns what it risks, so no way of gambling moves\n"
           "the return above; it widens the limits. Let W be a game's win per unit staked, with mean mu\n"
           "(the return) and standard deviation sigma. A player who takes every win into the double-up\n"
           "with a fixed plan turns W into W x G, where G is the product of the plan's multipliers when\n"
           "every guess is right and 0 otherwise. The card is drawn apart from the game, so\n"
           "  E[W G] = E[G] mu = mu                       (E[G] = 1: fair)\n"
           "  Var(W G) = E[G^2] (sigma^2 + mu^2) - mu^2   (E[G^2] = 2 per colour x 4 per suit)\n"
           "and the limits widen by the factor sqrt(Var(W G)) / sigma. A plan that gambles only some wins\n"
           "lies between no gamble and gambling them all.\n\n";
    TextTable plans;
    std::vector<std::string> header { "Plan", "E[G]", "E[G^2]" };
    for (const auto& entry : sheet.lineCounts)
        header.push_back("SD, " + LinesLabel(entry.summary.lines));
    header.push_back("widening, " + LinesLabel(most.summary.lines));
    plans.AddRow(header);
    plans.AddRule();
    for (const auto& plan : sheet.gamblePlans) {
        std::vector<std::string> row { plan.name, Exact(plan.meanFactor), Exact(plan.meanSquareFactor) };
        for (const double sd : plan.sdPerStake)
            row.push_back(TextTable::Fixed(sd, 4));
        // The plan's deviation over that of the game alone. With sigma 10 and mu 0.95, one colour
        // gives sqrt(2 x 100.9025 - 0.9025) = 14.17, a widening of about 1.417.
        row.push_back("x" + TextTable::Fixed(plan.sdPerStake[mostIndex] / most.summary.sdPerStake, 3));
        plans.AddRow(row);
    }
    out += plans.Render();

    out += "\n95% limits of the realised return at " + LinesLabel(most.summary.lines)
        + " (percentage points), a game and its gamble counted together:\n";
    // Here the columns are plans and not line counts, so the shared row helpers do not fit and the
    // rows are built by hand.
    TextTable limits;
    std::vector<std::string> limitsHeader { "Games" };
    for (const auto& plan : sheet.gamblePlans)
        limitsHeader.push_back(plan.name);
    limits.AddRow(limitsHeader);
    limits.AddRule();
    for (const std::uint64_t games : sheet.confidenceGames) {
        std::vector<std::string> row { GamesLabel(games) };
        for (const auto& plan : sheet.gamblePlans)
            row.push_back(Points(ParSheet::HalfWidth95(plan.sdPerStake[mostIndex], games)));
        limits.AddRow(row);
    }
    out += limits.Render();

    // One gamble of a credit returns m credits with chance 1/m: variance E[G^2] - E[G]^2 = m - 1.
    out += "\nThe double-up's own return (credits returned / credits gambled) after n gambles of equal\n"
           "amounts is 100% +- 1.96 sqrt((E[G^2] - 1) / n):";
    // Starts as a space and becomes a comma after the first item, so the list reads well however
    // many plans pass the test below.
    const char* separator = " ";
    // Picks the plans of a single guess, because the formula is for one gamble at a time; longer
    // plans and the plan without a gamble are passed over.
    for (const auto& plan : sheet.gamblePlans)
        if (plan.colours + plan.suits == 1) {
            // A colour has E[G^2] = 2, so a deviation of 1 and +-0.20 points after 10^6 gambles; a
            // suit has 4, so sqrt(3) = 1.732 and +-0.34. Taking off 1 relies on the mean factor
            // being 1.
            const double sd = std::sqrt(plan.meanSquareFactor.ToDouble() - 1.0);
            out += TextTable::Join({ separator, plan.colours == 1 ? "colour " : "suit ",
                Points(ParSheet::HalfWidth95(sd, 1'000'000)), " points" });
            separator = ", ";
        }
    out += " at n = 10^6.\n";
    return out;
}

} // namespace

// The section numbers are part of the literal text, so a section that is added, removed or moved
// means renumbering by hand. The fingerprint comes first, so that a reader can match the report to
// a set of tables before reading any figure.
std::string ParSheetText::Render(const ParSheet& sheet)
{
    std::string out;
    out += "PAR sheet of " + sheet.game + ", by velmora-math " + VELMORA_VERSION + "\n";
    out += "Pay tables SHA-256: " + sheet.fingerprint + "\n";
    out += "  of the canonical text of the reel strips, pay lines, row orders, line pays, wild, scatters and\n"
           "  scatter pays analysed (velmora-math par --tables prints it); velmora --version prints the same\n"
           "  fingerprint for the tables the game plays with.\n";
    // Spells out the size of the cycle as a product, the row orders times the reel positions,
    // which shows where the number of games under every probability comes from.
    out += "One cycle: " + std::to_string(sheet.rowOrders) + " row orders x " + TextTable::Grouped(sheet.positions)
        + " reel positions = " + TextTable::Grouped(sheet.outcomes) + " games, each counted once.\n";
    out += "Wins are in credits per credit bet per line; a game stakes lines x bet per line.\n";

    out += "\n1. Return and spread\n" + ReturnAndSpread(sheet);
    out += "\n2. Reel strips: stops of each reel that carry each symbol\n" + ReelSymbols(sheet);
    out += "\n3. Paying combinations\n" + Combinations(sheet);
    out += "\n4. Top award: the most one game pays, in bets per line and in credits at each bet per line\n"
        + TopAwards(sheet);
    out += "\n5. Maximum liability of one game\n" + Liability(sheet);
    out += "\n6. 95% limits of the realised return (won / staked) after N games at one line count, without\n"
           "   the double-up: return +- 1.96 SD / sqrt(N), in percentage points; the bet per line does not\n"
           "   matter\n"
        + ConfidenceLimits(sheet);
    out += "\n7. The double-up and these limits\n" + DoubleUpLimits(sheet);
    out += "\n8. Free games\n";
    // The sentence is left open here and finished by one of the two branches below, so both must
    // begin with a space and read on from "series".
    out += TextTable::Join({ "  ", std::to_string(sheet.triggerScatters), " or more scatters (",
        OneIn(sheet.triggerChance), " games) arm a free-games series" });
    // With no games awarded, the figures above already describe the whole game. Otherwise the text
    // says that the free games are not in them, as nothing in this report adds their return.
    if (sheet.freeGamesAwarded == 0)
        out += " that awards no free games: every game\n  is paid for, and the figures above are the whole game.\n";
    else
        out += TextTable::Join({ " of ", std::to_string(sheet.freeGamesAwarded),
            " free games, not counted above\n  (velmora-math analyze gives their part of the return).\n" });
    return out;
}

} // namespace velmora::math
