/*
 * Turns finished analysis and simulation reports into JSON text, built from the inside out: inner
 * rows become strings first, then Array and Object wrap them with the indent for their depth.
 * Analysis calls LineCount once per line count and sets the results beside the double-up and free
 * game rows, while Simulation writes one flat object. Both end with a newline. Other programs read
 * the output by its field names, so renaming one changes the format.
 */
#include "ReportJson.h"

#include "JsonText.h"

namespace velmora::math {

namespace {

using json::Array;
using json::Exact;
using json::Number;
using json::Object;
using json::Quote;

// Gives one line count as an object nested in the lineCounts array; the fixed four-space indent
// matches that depth, and its own arrays go two spaces deeper.
std::string LineCount(const AnalysisReport& report, const LineCountSummary& s)
{
    const std::string indent = "    ";
    std::vector<std::string> contributions;
    for (int symbol = 0; symbol < kSymbolIds; ++symbol)
        for (int run = 2; run <= 5; ++run) {
            // The first column of runReturn is for runs of 2, so a run of 5 is read from index 3.
            const double share = s.runReturn[std::size_t(symbol)][std::size_t(run - 2)];
            // Pairs that pay nothing are left out, so a reader must take a missing symbol and run
            // as a share of zero.
            if (share > 0.0)
                contributions.push_back("{\"symbol\": " + Number(symbol)
                    + ", \"name\": " + Quote(report.SymbolName(symbol)) + ", \"run\": " + Number(run)
                    + ", \"share\": " + Number(share) + "}");
        }
    std::vector<std::string> bands;
    // A negative bound marks a band as open on that side and becomes null; bounds of 1 and 2 mean
    // more than 1 and at most 2 stakes.
    for (const auto& band : s.bands)
        bands.push_back("{\"band\": " + Quote(band.label)
            + ", \"aboveStakes\": " + (band.lowerStakes < 0 ? "null" : Number(band.lowerStakes))
            + ", \"atMostStakes\": " + (band.upperStakes < 0 ? "null" : Number(band.upperStakes))
            + ", \"games\": " + Number(band.games) + ", \"share\": " + Number(band.share) + "}");
    // The return is given twice, as an exact fraction and as a plain percentage, so a reader can
    // choose between precision and convenience.
    return Object(
        {
            { "lines", Number(s.lines) },
            { "games", Number(s.games) },
            { "rtp", Exact(s.rtp) },
            { "rtpPercent", Number(s.rtpPercent) },
            { "hitFrequency", Number(s.hitFrequency) },
            { "winsAtOrBelowStake", Number(s.winsAtOrBelowStake) },
            { "sdPerStake", Number(s.sdPerStake) },
            { "volatilityIndex90", Number(s.volatility90) },
            { "volatilityIndex95", Number(s.volatility95) },
            { "largestWin", Number(s.largestWin) },
            { "largestWinGames", Number(s.largestWinGames) },
            { "triggerChance", Exact(s.triggerChance) },
            { "runContributions", Array(contributions, indent + "  ") },
            { "scatterContribution", Number(s.scatterReturn) },
            { "distribution", Array(bands, indent + "  ") },
        },
        indent);
}

} // namespace

std::string ReportJson::Analysis(const AnalysisReport& report)
{
    std::vector<std::string> lineCounts;
    for (const auto& summary : report.lineCounts)
        lineCounts.push_back(LineCount(report, summary));
    // Chances stay exact fractions, while the returns are converted to doubles because they are
    // written as plain numbers.
    std::vector<std::string> doubleUp;
    for (const auto& row : report.doubleUp)
        doubleUp.push_back("{\"gambles\": " + Number(row.gambles) + ", \"colourMultiplier\": "
            + Number(row.colourMultiplier) + ", \"colourChance\": " + Exact(row.colourChance)
            + ", \"colourReturn\": " + Number(row.colourReturn.ToDouble())
            + ", \"suitMultiplier\": " + Number(row.suitMultiplier) + ", \"suitChance\": " + Exact(row.suitChance)
            + ", \"suitReturn\": " + Number(row.suitReturn.ToDouble()) + "}");
    std::vector<std::string> freeGames;
    for (const auto& row : report.freeGames)
        freeGames.push_back("{\"awarded\": " + Number(row.awarded) + ", \"rtp\": " + Exact(row.rtp)
            + ", \"rtpPercent\": " + Number(row.rtpPercent) + ", \"freeGamesPerPaid\": " + Number(row.freeGamesPerPaid)
            + ", \"freeShare\": " + Number(row.freeShare) + "}");

    // The model text states in words the formula behind the free game rows, so it must change
    // together with that calculation. The rows array gets a deeper indent because it sits one
    // object further down.
    return Object({
               { "command", Quote("analyze") },
               { "game", Quote(report.game) },
               { "outcomes", Number(report.outcomes) },
               { "rowOrders", Number(report.rowOrders) },
               { "reelPositions", Number(report.positions) },
               { "threads", Number(report.threads) },
               { "seconds", Number(report.seconds) },
               { "winUnit", Quote("credits per credit bet per line") },
               { "lineCounts", Array(lineCounts, "  ") },
               { "doubleUp", Array(doubleUp, "  ") },
               { "freeGames",
                   Object(
                       {
                           { "awardedByGame", Number(report.freeGamesAwarded) },
                           { "triggerScatters", Number(report.triggerScatters) },
                           { "triggerChance", Exact(report.triggerChance) },
                           { "model",
                               Quote("each free game is an ordinary game at the same wager that costs nothing; "
                                     "no retrigger during a series; a series starts only from a paid game; "
                                     "rtp(n) = rtp x (1 + n x triggerChance) per credit staked") },
                           { "rows", Array(freeGames, "    ") },
                       },
                       "  ") },
           })
        + "\n";
}

std::string ReportJson::Simulation(const SimulationReport& report)
{
    // Sampled figures come from result and exact ones from the report itself, so both can be
    // compared in one object. With no games played triggerShare is written as 0, which avoids
    // dividing zero by zero.
    const auto& result = report.result;
    return Object({
               { "command", Quote("simulate") },
               { "game", Quote(report.game) },
               { "games", Number(result.games) },
               { "lines", Number(result.lines) },
               { "seed", Number(report.options.seed) },
               { "threads", Number(report.options.threads) },
               { "seconds", Number(report.seconds) },
               { "totalWin", Number(result.totalWin) },
               { "rtp", Number(result.Return()) },
               { "rtpStandardError", Number(report.ReturnStandardError()) },
               { "rtpLow95", Number(report.ReturnLow95()) },
               { "rtpHigh95", Number(report.ReturnHigh95()) },
               { "exactRtp", Exact(report.exactRtp) },
               { "hitFrequency", Number(result.HitFrequency()) },
               { "exactHitFrequency", Number(report.exactHitFrequency) },
               { "triggerShare", Number(result.games ? double(result.triggers) / double(result.games) : 0.0) },
               { "exactTriggerChance", Exact(report.exactTriggerChance) },
           })
        + "\n";
}

} // namespace velmora::math
