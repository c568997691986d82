/*
 * Writes a finished sheet as one JSON object. The helpers turn the parts into JSON text from the
 * inside out: combinations and limits become strings, these are gathered into arrays, and Render
 * sets the arrays into the outer object. A value handed to Object or Array is therefore already
 * encoded, and text must pass through Quote exactly once. Most figures are copied from the sheet;
 * the interval ends, the chance of the top award and its credits at each bet are worked out here.
 */
#include "ParSheetJson.h"

#include "JsonText.h"

namespace velmora::math {

namespace {

using json::Array;
using json::Exact;
using json::Number;
using json::Object;
using json::Quote;

// Writes one combination on a single line. The kind decides which members appear: a line entry
// names its symbol and run length, a scatter entry has only the number of scatters. The
// probability key differs as well, because the base is a line played in one case and a game in the
// other.
std::string Combination(const ParSheet& sheet, const ParCombination& c)
{
    const bool line = c.kind == ParCombination::Kind::Line;
    // The values in this list are finished JSON, while the keys are plain and are quoted when the
    // members are joined below.
    std::vector<std::pair<std::string, std::string>> members { { "kind", Quote(line ? "line" : "scatter") } };
    if (line) {
        members.emplace_back("symbol", Number(int(c.symbol)));
        members.emplace_back("name", Quote(sheet.SymbolName(c.symbol)));
        members.emplace_back("length", Number(c.length));
    } else {
        members.emplace_back("scatters", Number(c.length));
    }
    members.emplace_back("pays", Number(c.pays));
    members.emplace_back("count", Number(c.count));
    members.emplace_back(line ? "probabilityPerLine" : "probabilityPerGame", Exact(c.probability));
    members.emplace_back("returnShare", Exact(c.returnShare));
    std::string out = "{";
    // The comma goes before every member but the first, so none trails at the end, where JSON
    // would not allow it.
    for (std::size_t i = 0; i < members.size(); ++i)
        out.append(i ? ", " : "").append(Quote(members[i].first)).append(": ").append(members[i].second);
    return out + "}";
}

// Builds the nested lists first and then places them in the object. The indent strings only shape
// the layout; they must grow with the nesting for the output to line up.
std::string LineCount(const ParSheet& sheet, const ParLineCount& entry)
{
    const std::string indent = "    ";
    const LineCountSummary& s = entry.summary;
    std::vector<std::string> combinations;
    for (const auto& combination : entry.combinations)
        combinations.push_back(Combination(sheet, combination));
    std::vector<std::string> limits;
    for (const std::uint64_t games : sheet.confidenceGames) {
        // The limits are fractions of the stake, not percentages, and are written as computed: a
        // return of 0.95 with a half width of 0.1 gives 0.85 and 1.05. After few games the lower
        // one can fall below zero.
        const double half = ParSheet::HalfWidth95(s.sdPerStake, games);
        limits.push_back("{\"games\": " + Number(games) + ", \"halfWidth\": " + Number(half)
            + ", \"low\": " + Number(s.rtp.ToDouble() - half) + ", \"high\": " + Number(s.rtp.ToDouble() + half) + "}");
    }
    std::vector<std::string> topAward;
    // The top award is stored in bets per line, so credits follow by multiplying with each bet:
    // 500 at bet 3 is 1500. Both factors are widened first to keep the product out of int range.
    for (const int bet : sheet.betsPerLine)
        topAward.push_back("{\"betPerLine\": " + Number(bet)
            + ", \"credits\": " + Number(std::uint64_t(s.largestWin) * std::uint64_t(bet)) + "}");
    return Object(
        {
            { "lines", Number(s.lines) },
            { "rtp", Exact(s.rtp) },
            { "hitFrequency", Number(s.hitFrequency) },
            { "sdPerStake", Number(s.sdPerStake) },
            { "meanSquarePerStake", Exact(entry.meanSquarePerStake) },
            { "volatilityIndex90", Number(s.volatility90) },
            { "volatilityIndex95", Number(s.volatility95) },
            { "lineHits", Number(entry.lineHits) },
            { "combinations", Array(combinations, indent + "  ") },
            { "combinationReturn", Exact(entry.combinationReturn) },
            { "topAward",
                Object(
                    {
                        { "betsPerLine", Number(s.largestWin) },
                        { "games", Number(s.largestWinGames) },
                        { "chance", Exact(Fraction(s.largestWinGames, s.games)) },
                        { "atEachBet", Array(topAward, indent + "    ") },
                    },
                    indent + "  ") },
            { "confidence95", Array(limits, indent + "  ") },
        },
        indent);
}

// Goes reel by reel, whereas the sheet stores the counts symbol by symbol, so the whole symbol
// list is scanned once for each reel. Symbols with no stop on a reel are left out there, and reels
// are numbered from 1.
std::string ReelSymbols(const ParSheet& sheet)
{
    std::vector<std::string> reels;
    for (std::size_t reel = 0; reel < sheet.stripLengths.size(); ++reel) {
        std::vector<std::string> counts;
        for (const auto& [symbol, byReel] : sheet.reelSymbols)
            if (byReel[reel] > 0)
                counts.push_back("{\"symbol\": " + Number(int(symbol))
                    + ", \"name\": " + Quote(sheet.SymbolName(symbol)) + ", \"stops\": " + Number(byReel[reel]) + "}");
        reels.push_back(Object({ { "reel", Number(int(reel + 1)) }, { "stops", Number(sheet.stripLengths[reel]) },
                                   { "symbols", Array(counts, "      ") } },
            "    "));
    }
    return Array(reels, "  ");
}

// Writes each plan with its exact moments and, per line count, the deviation and the half widths
// that follow from it.
std::string GamblePlans(const ParSheet& sheet)
{
    std::vector<std::string> plans;
    for (const auto& plan : sheet.gamblePlans) {
        std::vector<std::string> byLines;
        // The plan holds only deviations, so the line count is looked up by the same index in
        // `lineCounts`. The two lists must keep the same order and length.
        for (std::size_t i = 0; i < plan.sdPerStake.size(); ++i) {
            std::vector<std::string> limits;
            // Only half widths are given for a plan. The centre of its interval is the line
            // count's return times the plan's mean factor, and both of those are already in the
            // output.
            for (const std::uint64_t games : sheet.confidenceGames)
                limits.push_back("{\"games\": " + Number(games)
                    + ", \"halfWidth\": " + Number(ParSheet::HalfWidth95(plan.sdPerStake[i], games)) + "}");
            byLines.push_back(Object(
                { { "lines", Number(sheet.lineCounts[i].summary.lines) }, { "sdPerStake", Number(plan.sdPerStake[i]) },
                    { "confidence95", Array(limits, "          ") } },
                "        "));
        }
        plans.push_back(
            Object({ { "plan", Quote(plan.name) }, { "colours", Number(plan.colours) }, { "suits", Number(plan.suits) },
                       { "meanFactor", Exact(plan.meanFactor) }, { "meanSquareFactor", Exact(plan.meanSquareFactor) },
                       { "byLines", Array(byLines, "      ") } },
                "    "));
    }
    return Object(
        {
            { "model",
                Quote("every win W (per unit staked) goes into the double-up with a fixed plan; G is the product "
                      "of the plan's multipliers when every guess is right, else 0, drawn apart from the game; "
                      "E[WG] = E[G] mu, Var(WG) = E[G^2] (sigma^2 + mu^2) - mu^2") },
            { "plans", Array(plans, "    ") },
        },
        "  ");
}

} // namespace

// Encodes the lists that need a loop first, then puts the document together with a closing
// newline. Members come out in the order they are written here.
std::string ParSheetJson::Render(const ParSheet& sheet)
{
    std::vector<std::string> lineCounts;
    for (const auto& entry : sheet.lineCounts)
        lineCounts.push_back(LineCount(sheet, entry));
    // These go through the same helper as the paying combinations, so they have the same members,
    // with a count of 0 and the probability and share left at their initial values.
    std::vector<std::string> unreachable;
    for (const auto& combination : sheet.unreachable)
        unreachable.push_back(Combination(sheet, combination));
    // The factors are written beside the product, so a reader can recompute it: top award x bet
    // per line x gamble factor = credits.
    const ParLiability& l = sheet.liability;
    return Object({
               { "command", Quote("par") },
               { "game", Quote(sheet.game) },
               { "version", Quote(VELMORA_VERSION) },
               { "payTablesSha256", Quote(sheet.fingerprint) },
               { "outcomes", Number(sheet.outcomes) },
               { "rowOrders", Number(sheet.rowOrders) },
               { "reelPositions", Number(sheet.positions) },
               { "winUnit", Quote("credits per credit bet per line") },
               { "reels", ReelSymbols(sheet) },
               { "lineCounts", Array(lineCounts, "  ") },
               { "unreachablePays", Array(unreachable, "  ") },
               { "maximumLiability",
                   Object(
                       {
                           { "lines", Number(l.lines) },
                           { "betPerLine", Number(l.betPerLine) },
                           { "topAward", Number(l.topAward) },
                           { "gambles", Number(l.gambles) },
                           { "multiplierPerGamble", Number(l.multiplierPerGamble) },
                           { "gambleFactor", Number(l.gambleFactor) },
                           { "credits", Number(l.credits) },
                       },
                       "  ") },
               { "doubleUp", GamblePlans(sheet) },
               { "freeGames",
                   Object(
                       {
                           { "triggerScatters", Number(sheet.triggerScatters) },
                           { "triggerChance", Exact(sheet.triggerChance) },
                           { "awarded", Number(sheet.freeGamesAwarded) },
                       },
                       "  ") },
           })
        + "\n";
}

} // namespace velmora::math
