/*
 * Draws the win distribution of a report by appending SVG elements to one string. A first pass
 * over the shares finds the smallest positive one, which fixes how many powers of ten the vertical
 * axis spans; grid lines and bars are both placed from that number. Elements are painted in the
 * order they are appended, so the background comes first and the bars cover the grid. The small
 * helpers format coordinates, escape text and word the labels.
 */
#include "WinChart.h"

#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::math {

namespace {

// Sizes are in SVG user units. The margins below leave a plot area of 820 by 390, with its
// baseline at y = 468.
constexpr double kWidth = 980;
constexpr double kHeight = 560;
constexpr double kLeft = 130;
constexpr double kRight = 30;
constexpr double kTop = 78;
constexpr double kBottom = 92;
// Okabe-Ito colours: told apart also by readers with a colour vision deficiency.
constexpr const char* kColours[]
    = { "#0072B2", "#E69F00", "#009E73", "#CC79A7", "#D55E00", "#56B4E9", "#F0E442", "#000000" };

// One decimal is enough for coordinates and keeps the file small: 20.54 becomes "20.5".
std::string N(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Builds a new string character by character, so the ampersand of an entity just written is not
// escaped again. Quotes pass through unchanged, which suits element content but not attribute
// values.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Names the grid line at a share of 10 to the power -decade. The table covers 0 to 11; from 12 on
// the label falls back to the form "1e-12". The decade must not be negative.
std::string DecadeLabel(int decade)
{
    static const char* const kNames[]
        = { "every game", "1 in 10", "1 in 100", "1 in 1,000", "1 in 10,000", "1 in 100,000", "1 in 1 million",
              "1 in 10 million", "1 in 100 million", "1 in 1 billion", "1 in 10 billion", "1 in 100 billion" };
    return decade < int(std::size(kNames)) ? kNames[decade] : "1e-" + std::to_string(decade);
}

// Negative bounds are markers: a negative lower bound means no win, a negative upper bound means
// no upper limit. The order of the tests matters, as the last line expects two real bounds, such
// as 2 and 5 for "2–5×". A band starting at 0 gets fixed wording, so it has to end at 1 stake.
std::string BandLabel(const WinBand& band)
{
    if (band.lowerStakes < 0)
        return "no win";
    if (band.upperStakes < 0)
        return "over " + std::to_string(band.lowerStakes) + "\u00d7";
    if (band.lowerStakes == 0)
        return "up to 1\u00d7";
    return std::to_string(band.lowerStakes) + "\u2013" + std::to_string(band.upperStakes) + "\u00d7";
}

// The text is escaped here, but the attributes go in as they are and must already be valid markup.
std::string Text(double x, double y, const std::string& text, const std::string& attributes)
{
    return "  <text x=\"" + N(x) + "\" y=\"" + N(y) + "\" " + attributes + ">" + Escape(text) + "</text>\n";
}

} // namespace

std::string WinChart::Svg(const AnalysisReport& report)
{
    const auto& counts = report.lineCounts;
    const std::size_t bandCount = counts.empty() ? 0 : counts.front().bands.size();

    // Zero shares are skipped because they have no finite logarithm. Starting from 1.0 leaves a
    // valid value when there are no bands at all.
    double smallest = 1.0;
    for (const auto& summary : counts)
        for (const auto& band : summary.bands)
            if (band.share > 0.0)
                smallest = std::min(smallest, band.share);
    // A smallest share of 0.00002 has a negated logarithm of about 4.7 and gives 5 decades. Taking
    // off 1e-9 stops rounding noise from adding a decade to an exact power of ten, and the minimum
    // of 1 keeps the divisions by decades valid.
    const int decades = std::max(1, int(std::ceil(-std::log10(smallest) - 1e-9)));

    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    const double baseline = kTop + plotHeight;
    // Maps a share of 1 to the top of the plot; with 5 decades, 0.01 lands at 78 + 390 * 2 / 5 =
    // 234. The share must be above zero.
    const auto yOf = [&](double share) { return kTop + plotHeight * (-std::log10(share)) / decades; };

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kWidth) + "\" height=\"" + N(kHeight)
        + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(kHeight)
        + "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">\n";
    svg += "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += Text(
        kLeft, 32, report.game + ": how much a game wins", "font-size=\"20\" font-weight=\"bold\" fill=\"#222222\"");
    svg += Text(kLeft, 54,
        "Exact share of games in each band of win / stake, every outcome counted ("
            + TextTable::Grouped(report.outcomes) + " games per line count)",
        "font-size=\"13\" fill=\"#555555\"");

    // Decade grid and labels.
    for (int decade = 0; decade <= decades; ++decade) {
        const double y = kTop + plotHeight * decade / decades;
        svg += "  <line x1=\"" + N(kLeft) + "\" y1=\"" + N(y) + "\" x2=\"" + N(kLeft + plotWidth) + "\" y2=\"" + N(y)
            + "\" stroke=\"#e2e2e2\" stroke-width=\"1\"/>\n";
        svg += Text(kLeft - 8, y + 4, DecadeLabel(decade), "font-size=\"12\" text-anchor=\"end\" fill=\"#444444\"");
    }
    svg += "  <line x1=\"" + N(kLeft) + "\" y1=\"" + N(kTop) + "\" x2=\"" + N(kLeft) + "\" y2=\"" + N(baseline)
        + "\" stroke=\"#444444\"/>\n";
    svg += "  <line x1=\"" + N(kLeft) + "\" y1=\"" + N(baseline) + "\" x2=\"" + N(kLeft + plotWidth) + "\" y2=\""
        + N(baseline) + "\" stroke=\"#444444\"/>\n";

    // Bars.
    const double groupWidth = bandCount ? plotWidth / double(bandCount) : plotWidth;
    // Bars fill 80% of a group, leaving a tenth free on either side: 8 bands and 4 line counts
    // give groups of 102.5 and bars of 20.5.
    const double barWidth = counts.empty() ? 0 : groupWidth * 0.8 / double(counts.size());
    for (std::size_t band = 0; band < bandCount; ++band) {
        const double groupLeft = kLeft + groupWidth * double(band) + groupWidth * 0.1;
        for (std::size_t series = 0; series < counts.size(); ++series) {
            // The band count comes from the first summary, so each summary needs at least as many
            // bands, in the same order.
            const double share = counts[series].bands[band].share;
            const double x = groupLeft + barWidth * double(series);
            // A zero share has no place on a log scale, so a small "0" on the baseline stands in
            // for the bar.
            if (share <= 0.0) {
                svg += Text(
                    x + barWidth / 2, baseline - 4, "0", "font-size=\"9\" text-anchor=\"middle\" fill=\"#999999\"");
                continue;
            }
            const double y = yOf(share);
            // The minimum height keeps a bar visible when its share sits right on the baseline, as
            // a smallest share of exactly 0.001 does. The title element gives the exact figure as
            // a tooltip in browsers.
            svg += "  <rect x=\"" + N(x + 0.5) + "\" y=\"" + N(y) + "\" width=\"" + N(std::max(barWidth - 1.0, 1.0))
                + "\" height=\"" + N(std::max(baseline - y, 0.5)) + "\" fill=\""
                + kColours[series % std::size(kColours)] + "\"><title>" + std::to_string(counts[series].lines)
                + " lines, " + Escape(BandLabel(counts[series].bands[band])) + ": " + TextTable::Percent(share, 6)
                + "</title></rect>\n";
        }
        svg += Text(kLeft + groupWidth * (double(band) + 0.5), baseline + 20, BandLabel(counts.front().bands[band]),
            "font-size=\"12\" text-anchor=\"middle\" fill=\"#333333\"");
    }

    // Axis titles.
    svg += Text(kLeft + plotWidth / 2, kHeight - 40, "Win per game, in multiples of the stake",
        "font-size=\"14\" text-anchor=\"middle\" fill=\"#222222\"");
    svg += "  <text transform=\"translate(22 " + N(kTop + plotHeight / 2)
        + ") rotate(-90)\" font-size=\"14\" text-anchor=\"middle\" fill=\"#222222\">Share of games (log "
          "scale)</text>\n";

    // Legend along the bottom.
    double legendX = kLeft;
    const double legendY = kHeight - 16;
    for (std::size_t series = 0; series < counts.size(); ++series) {
        // The colour index must match the one used for the bars; both wrap round after the eighth
        // series.
        svg += "  <rect x=\"" + N(legendX) + "\" y=\"" + N(legendY - 11) + "\" width=\"14\" height=\"14\" fill=\""
            + kColours[series % std::size(kColours)] + "\"/>\n";
        const std::string label
            = std::to_string(counts[series].lines) + (counts[series].lines == 1 ? " line" : " lines");
        svg += Text(legendX + 20, legendY, label, "font-size=\"13\" fill=\"#222222\"");
        legendX += 100;
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace velmora::math
