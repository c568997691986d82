/*
 * Lays out the analysis and simulation reports as plain text tables with explanatory prose between
 * them. Analysis appends the output of one helper after another in reading order. The overview,
 * contribution and distribution tables have one column per line count, built by Header and Row,
 * which walk report.lineCounts in the same order so that headings and cells line up; the double-up
 * and free game tables have fixed columns instead. Much of the prose states rules and numbers as
 * literal text, so a change to the game's rules has to be carried into it by hand.
 */
#include "ReportText.h"

#include "TextTable.h"

#include <cmath>

namespace velmora::math {

namespace {

std::string LinesLabel(int lines) { return std::to_string(lines) + (lines == 1 ? " line" : " lines"); }

std::vector<std::string> Header(const AnalysisReport& report, std::string first)
{
    std::vector<std::string> row { std::move(first) };
    for (const auto& summary : report.lineCounts)
        row.push_back(LinesLabel(summary.lines));
    return row;
}

// Calls cell once per line count and puts its text after the label, so a table row needs only a
// small function from a summary to a string. A row gets as many cells as the header: with three
// line counts, four.
template<typename Cell> std::vector<std::string> Row(const AnalysisReport& report, std::string label, Cell cell)
{
    std::vector<std::string> row { std::move(label) };
    for (const auto& summary : report.lineCounts)
        row.push_back(cell(summary));
    return row;
}

std::string OverviewTable(const AnalysisReport& report)
{
    TextTable table;
    table.AddRow(Header(report, ""));
    table.AddRule();
    table.AddRow(Row(
        report, "Return to player", [](const LineCountSummary& s) { return TextTable::Fixed(s.rtpPercent, 6) + "%"; }));
    table.AddRow(
        Row(report, "Hit frequency", [](const LineCountSummary& s) { return TextTable::Percent(s.hitFrequency, 4); }));
    table.AddRow(Row(report, "  one win in",
        [](const LineCountSummary& s) { return TextTable::Fixed(1.0 / s.hitFrequency, 3) + " games"; }));
    table.AddRow(Row(report, "Wins at or below the stake",
        [](const LineCountSummary& s) { return TextTable::Percent(s.winsAtOrBelowStake, 2) + " of wins"; }));
    table.AddRow(Row(report, "Standard deviation per unit staked",
        [](const LineCountSummary& s) { return TextTable::Fixed(s.sdPerStake, 4); }));
    table.AddRow(Row(report, "Volatility index, 90% (1.645 SD)",
        [](const LineCountSummary& s) { return TextTable::Fixed(s.volatility90, 4); }));
    table.AddRow(Row(report, "Volatility index, 95% (1.960 SD)",
        [](const LineCountSummary& s) { return TextTable::Fixed(s.volatility95, 4); }));
    table.AddRow(Row(report, "Largest win, credits per credit bet per line",
        [](const LineCountSummary& s) { return TextTable::Grouped(std::uint64_t(s.largestWin)); }));
    table.AddRow(Row(report, "  games that win it",
        [](const LineCountSummary& s) { return TextTable::Grouped(s.largestWinGames); }));
    // Both counts become doubles before the division, since an integer division would give 0
    // whenever fewer than all games reach the largest win.
    table.AddRow(Row(report, "  which is",
        [](const LineCountSummary& s) { return TextTable::OneIn(double(s.largestWinGames) / double(s.games)); }));
    table.AddRow(Row(report, "Three or more scatters",
        [](const LineCountSummary& s) { return TextTable::Percent(s.triggerChance.ToDouble(), 4); }));
    return table.Render();
}

std::string ExactReturns(const AnalysisReport& report)
{
    TextTable table;
    for (const auto& summary : report.lineCounts)
        table.AddRow({ LinesLabel(summary.lines), summary.rtp.ToString(),
            "= " + TextTable::Fixed(summary.rtpPercent, 6) + "%" });
    return table.Render(2);
}

std::string ContributionTable(const AnalysisReport& report)
{
    TextTable table;
    std::vector<std::string> header = Header(report, "Symbol");
    // The run column goes in right after the label, and the symbol, scatter and total rows below
    // make the same insertion; a row without it would have its figures one column too far left.
    header.insert(header.begin() + 1, "run");
    table.AddRow(header);
    table.AddRule();
    for (int symbol = 0; symbol < kSymbolIds; ++symbol)
        for (int run = 2; run <= 5; ++run) {
            // A symbol and run get a row if they pay at any line count, so a row may show zero in
            // some columns; pairs that pay at none are dropped.
            bool any = false;
            for (const auto& summary : report.lineCounts)
                any = any || summary.runReturn[std::size_t(symbol)][std::size_t(run - 2)] > 0.0;
            if (!any)
                continue;
            std::vector<std::string> row = Row(report, report.SymbolName(symbol), [&](const LineCountSummary& s) {
                return TextTable::Percent(s.runReturn[std::size_t(symbol)][std::size_t(run - 2)], 4);
            });
            row.insert(row.begin() + 1, TextTable::Join({ "x", std::to_string(run) }));
            table.AddRow(row);
        }
    std::vector<std::string> scatter
        = Row(report, "scatter pay", [](const LineCountSummary& s) { return TextTable::Percent(s.scatterReturn, 4); });
    scatter.insert(scatter.begin() + 1, "");
    table.AddRow(scatter);
    table.AddRule();
    // The total is summed from the parts and not taken from rtpPercent, so comparing it with the
    // return to player in the overview table shows whether a contribution went missing.
    std::vector<std::string> total = Row(report, "Total", [](const LineCountSummary& s) {
        double sum = s.scatterReturn;
        for (const auto& runs : s.runReturn)
            for (double share : runs)
                sum += share;
        return TextTable::Percent(sum, 4);
    });
    total.insert(total.begin() + 1, "");
    table.AddRow(total);
    return table.Render();
}

std::string DistributionTable(const AnalysisReport& report)
{
    TextTable table;
    table.AddRow(Header(report, "Win / stake"));
    table.AddRule();
    // Calling front() needs at least one line count, so an empty report stops here with the
    // heading alone.
    if (report.lineCounts.empty())
        return table.Render();
    const std::size_t bands = report.lineCounts.front().bands.size();
    // Labels and the number of bands come from the first line count and the others are read by the
    // same index, so each summary must hold the same bands in the same order.
    for (std::size_t band = 0; band < bands; ++band)
        table.AddRow(Row(report, report.lineCounts.front().bands[band].label, [&](const LineCountSummary& s) {
            // An exact zero is shown as a bare 0, which sets a band that no game reaches apart
            // from one whose share is too small for six decimals.
            const double share = s.bands[band].share;
            return share == 0.0 ? std::string("0") : TextTable::Percent(share, 6);
        }));
    return table.Render();
}

std::string DoubleUpTable(const AnalysisReport& report)
{
    TextTable table;
    table.AddRow({ "Gambles won", "colour pays", "chance", "return", "suit pays", "chance", "return" });
    table.AddRule();
    // Chances are shown by their denominator alone, which relies on the numerator being 1: five
    // colours have a chance of 1/32, shown as 1 in 32.
    for (const auto& row : report.doubleUp)
        table.AddRow({ std::to_string(row.gambles), TextTable::Join({ "x", std::to_string(row.colourMultiplier) }),
            TextTable::Join({ "1 in ", TextTable::Grouped(std::uint64_t(row.colourChance.Denominator())) }),
            TextTable::Percent(row.colourReturn.ToDouble(), 2),
            TextTable::Join({ "x", std::to_string(row.suitMultiplier) }),
            TextTable::Join({ "1 in ", TextTable::Grouped(std::uint64_t(row.suitChance.Denominator())) }),
            TextTable::Percent(row.suitReturn.ToDouble(), 2) });
    return table.Render();
}

std::string FreeGamesTable(const AnalysisReport& report)
{
    TextTable table;
    table.AddRow({ "Free games per trigger", "return", "exact", "free games per paid game", "share of play" });
    table.AddRule();
    for (const auto& row : report.freeGames)
        table.AddRow({ std::to_string(row.awarded) + (row.awarded == report.freeGamesAwarded ? " (the game)" : ""),
            TextTable::Fixed(row.rtpPercent, 6) + "%", row.rtp.ToString(), TextTable::Fixed(row.freeGamesPerPaid, 6),
            TextTable::Percent(row.freeShare, 4) });
    return table.Render();
}

} // namespace

std::string ReportText::Analysis(const AnalysisReport& report)
{
    std::string out;
    out += "Exact return of " + report.game + "\n";
    out += "Every outcome counted: " + std::to_string(report.rowOrders) + " row orders x "
        + TextTable::Grouped(report.positions) + " reel positions = " + TextTable::Grouped(report.outcomes)
        + " games per line count, in " + TextTable::Fixed(report.seconds, 3) + " s on " + std::to_string(report.threads)
        + (report.threads == 1 ? " thread.\n" : " threads.\n");
    out += "Wins are counted in credits per credit bet per line; the stake is the number of lines played.\n\n";
    out += OverviewTable(report);
    out += "\nExact return (won / staked, in lowest terms)\n" + ExactReturns(report);
    out += "\nWhere the return comes from (share of the stake)\n" + ContributionTable(report);
    out += "A line pays the better of its own run and the run with the wild standing in; it is counted\n"
           "under the symbol and run that pay it (the plain run when both pay the same).\n";
    out += "\nWin per game in multiples of the stake (share of games)\n" + DistributionTable(report);

    out += "\nDouble-up: the card's colour pays 2 for 1 at 1 in 2, its suit 4 for 1 at 1 in 4, wrong loses\n"
           "the amount; up to 5 gambles in a row.\n"
        + DoubleUpTable(report);
    // These figures are literals, not read from report.doubleUp. They follow from doubling per
    // colour and quadrupling per suit: 4 x 4 x 2 and 4 x 2 x 2 x 2 both give 32, and 4 to the
    // fifth power gives 1,024.
    out += "Each gamble returns exactly what it risks (100%), so no way of gambling, stopping early or mixing\n"
           "colour and suit changes the game's return: it trades small wins for rare large ones. A path\n"
           "to M times the win always has chance 1 in M: 32x takes five colours (or two suits and a colour,\n"
           "or a suit and three colours), 1 in 32; 1024x takes five suits, 1 in 1,024. The worst case of\n"
           "every path is losing the whole amount.\n";

    // As a worked case, an award of 10 with a trigger chance of 1 in 100 brings 0.1 free games per
    // paid game and multiplies the return by 1.1. The formula is only described here; the rows
    // arrive already calculated.
    out += "\nFree games: the game awards " + std::to_string(report.freeGamesAwarded) + " per trigger ("
        + std::to_string(report.triggerScatters) + " or more scatters, "
        + TextTable::OneIn(report.triggerChance.ToDouble()) + " paid games).\n"
        + "What an award of n would do, if each free game were an ordinary game at the same wager that\n"
          "costs nothing, and scatters during a series did not retrigger. A series then starts only from\n"
          "a paid game and series never overlap, so each paid game brings n x P(trigger) free games on\n"
          "average and the return per credit staked is exactly RTP x (1 + n x P(trigger)).\n"
        + FreeGamesTable(report);
    return out;
}

std::string ReportText::Simulation(const SimulationReport& report)
{
    const auto& result = report.result;
    const double measured = result.Return();
    const double standardError = report.ReturnStandardError();
    const double exact = report.exactRtp.ToDouble();
    std::string out;
    // A run timed at 0 seconds shows a speed of 0.0 instead of dividing by zero; 50 million games
    // in 2.5 s come out as 20.0.
    out += "Simulation of " + report.game + ": " + TextTable::Grouped(result.games)
        + (result.games == 1 ? " game, " : " games, ") + LinesLabel(result.lines) + ", seed "
        + std::to_string(report.options.seed) + ", " + std::to_string(report.options.threads)
        + (report.options.threads == 1 ? " thread" : " threads") + ", " + TextTable::Fixed(report.seconds, 3) + " s ("
        + TextTable::Fixed(report.seconds > 0 ? double(result.games) / report.seconds / 1e6 : 0.0, 1)
        + " million games/s)\n\n";
    TextTable table;
    table.AddRow({ "", "measured", "exact" });
    table.AddRule();
    table.AddRow({ "Return to player", TextTable::Percent(measured, 4), TextTable::Percent(exact, 6) });
    table.AddRow({ "  95% confidence interval",
        TextTable::Percent(report.ReturnLow95(), 4) + " .. " + TextTable::Percent(report.ReturnHigh95(), 4), "" });
    // Tells how far the sample lies from the exact return in units of its own error: 0.952
    // measured against 0.950 exact, with an error of 0.001, gives 2.00. About 95% of large runs
    // should fall within 1.96 either way. A zero error gives 0 here, as there is nothing to divide
    // by.
    table.AddRow({ "  difference in standard errors",
        TextTable::Fixed(standardError > 0 ? (measured - exact) / standardError : 0.0, 2), "" });
    table.AddRow({ "Hit frequency", TextTable::Percent(result.HitFrequency(), 4),
        TextTable::Percent(report.exactHitFrequency, 4) });
    table.AddRow({ "Three or more scatters", TextTable::Percent(double(result.triggers) / double(result.games), 4),
        TextTable::Percent(report.exactTriggerChance.ToDouble(), 4) });
    out += table.Render();
    // The stake is one credit per line, so 1,000 games on 20 lines stake 20,000; lines is widened
    // first so that the product is formed in 64 bits.
    out += "\nTotal won: " + TextTable::Grouped(result.totalWin) + " credits per credit bet per line, on "
        + TextTable::Grouped(result.games * std::uint64_t(result.lines)) + " staked.\n";
    return out;
}

} // namespace velmora::math
