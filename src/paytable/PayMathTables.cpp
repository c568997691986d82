/*
 * Collects the pay math into one set of tables, writes them as fixed text and hashes that text
 * into a fingerprint. OfTheGame copies strips and lines and lets ReadRules fill the rest by
 * calling the rule functions. CanonicalText then depends only on the stored values, so equal
 * tables give equal fingerprints.
 */
#include "paytable/PayMathTables.h"

#include "paytable/PayMathSha256.h"

namespace velmora {

namespace {

template<typename Numbers> std::string Row(const std::string& label, const Numbers& numbers)
{
    std::string row = label + ":";
    for (const auto number : numbers)
        row.append(" ").append(std::to_string(number));
    return row + "\n";
}

} // namespace

PayMathTables PayMathTables::OfTheGame()
{
    PayMathTables tables;
    for (int reel = 1; reel <= kReelCount; ++reel) {
        const auto& strip = ReelStrip(reel);
        tables.strips[std::size_t(reel - 1)].assign(strip.begin(), strip.end());
    }
    for (int line = 1; line <= kLineCount; ++line)
        tables.lines.push_back(LinePattern(line));
    tables.wild = kWild;
    // Passes the functions themselves, so the tables record what the scoring answers.
    tables.ReadRules({ kRowOrderCount, MapRow, PayTable, IsScatterSymbol, ScatterPay });
    return tables;
}

void PayMathTables::ReadRules(const Rules& rules)
{
    // Clearing first lets a second reading replace the first. Strips, lines and wild are left
    // alone.
    rowOffsets.clear();
    for (int order = 1; order <= rules.rowOrderCount; ++order)
        rowOffsets.push_back({ rules.mapRow(1, order), rules.mapRow(2, order), rules.mapRow(3, order) });
    linePays.clear();
    scatters.clear();
    for (int symbol = 0; symbol < kSymbolIds; ++symbol) {
        std::array<int, 4> pays {};
        for (int run = 2; run <= kReelCount; ++run)
            pays[std::size_t(run - 2)] = rules.linePay(symbol, run);
        // Symbols that pay nothing get a row too, which keeps the index equal to the symbol id.
        linePays.push_back(pays);
        if (rules.isScatter(Symbol(symbol)))
            scatters.push_back(Symbol(symbol));
    }
    for (int count = 0; count <= kMaxScatters; ++count)
        scatterPays[std::size_t(count)] = rules.scatterPay(count);
}

std::string PayMathTables::CanonicalText() const
{
    // This text is what gets hashed: changing a label, a space or the order changes the
    // fingerprint even when no pay has changed.
    std::string text = "velmora pay tables 1\n";
    for (std::size_t reel = 0; reel < strips.size(); ++reel)
        text += Row("strip " + std::to_string(reel + 1), strips[reel]);
    for (std::size_t line = 0; line < lines.size(); ++line)
        text += Row("line " + std::to_string(line + 1), lines[line]);
    for (std::size_t order = 0; order < rowOffsets.size(); ++order)
        text += Row("row order " + std::to_string(order + 1), rowOffsets[order]);
    for (std::size_t symbol = 0; symbol < linePays.size(); ++symbol)
        text += Row("pays " + std::to_string(symbol), linePays[symbol]);
    text += "wild: " + std::to_string(wild) + "\n";
    text += Row("scatters", scatters);
    text += Row("scatter pays", scatterPays);
    return text;
}

std::string PayMathTables::Fingerprint() const { return Sha256::Hex(CanonicalText()); }

} // namespace velmora
