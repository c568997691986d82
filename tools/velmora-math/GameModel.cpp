/*
 * Gathers the game's strips, lines and pay functions into one GameModel, and derives from such a
 * model its sizes, its fingerprint tables and whole scored windows. A window can come from two
 * sides: from the game's own functions, as Velmora() wires them, or from the model's parts through
 * CellSymbol, WindowOf and ScoreFromParts once UsePartsForWindows has been called. Reels, rows and
 * stops count from 1 in the interface and from 0 in the arrays.
 */
#include "GameModel.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::math {

GameModel GameModel::Velmora()
{
    GameModel model;
    model.name = "Velmora";
    // A name's place in the list is its symbol id: "kiwi" is 0, "-" is 13.
    model.symbolNames = { "kiwi", "K", "mango", "10", "9", "strawberries", "A", "Q", "tulip", "apple (scatter)", "J",
        "koala (wild)", "lorikeet", "-" };
    for (int reel = 1; reel <= kReelCount; ++reel) {
        const auto& strip = ReelStrip(reel);
        model.strips[std::size_t(reel - 1)].assign(strip.begin(), strip.end());
    }
    for (int line = 1; line <= kLineCount; ++line)
        model.lines.push_back(LinePattern(line));
    model.lineCounts.assign(kLineChoices.begin(), kLineChoices.end());
    model.betsPerLine.assign(kBetsPerLine.begin(), kBetsPerLine.end());
    model.rowOrderCount = kRowOrderCount;
    model.spinSteps = kSymbolsToAnimate;
    model.mapRow = MapRow;
    model.describeLine = DescribeLineWin;
    model.linePay = PayTable;
    model.wild = kWild;
    model.isScatter = IsScatterSymbol;
    model.scatterPay = ScatterPay;
    model.triggerScatters = kScattersThatWin;
    model.windowFromStops = WindowFromStops;
    model.scoreWindow = ScoreWindow;
    return model;
}

// A larger mapped row lies earlier on the strip. With 25 symbols, stop 5 and mapped row 2 give
// index 2.
Symbol GameModel::CellSymbol(int reel, int stop, int row, int order) const
{
    const auto& strip = strips[std::size_t(reel - 1)];
    const int length = int(strip.size());
    // The remainder of a negative number is negative, so the length is added before a second
    // remainder: stop 1 with mapped row 1 gives -1, then 24, the strip's end. The strip must not
    // be empty.
    const int index = ((stop - 1 - mapRow(row, order)) % length + length) % length;
    return strip[std::size_t(index)];
}

std::uint64_t GameModel::PositionCount() const
{
    // Five strips of 25 give 9,765,625; one empty strip makes it 0.
    std::uint64_t count = 1;
    for (const auto& strip : strips)
        count *= strip.size();
    return count;
}

int GameModel::MaxLineCount() const
{
    return lineCounts.empty() ? 0 : *std::max_element(lineCounts.begin(), lineCounts.end());
}

int GameModel::MaxScatterPay() const
{
    // Every count is tried, since nothing requires the pay to grow with the scatters.
    int best = 0;
    for (int count = 0; count <= kReelCount * kRowCount; ++count)
        best = std::max(best, scatterPay(count));
    return best;
}

PayMathTables GameModel::Tables() const
{
    PayMathTables tables;
    tables.strips = strips;
    tables.lines = lines;
    tables.wild = wild;
    PayMathTables::Rules rules { rowOrderCount, mapRow, linePay, isScatter, scatterPay };
    // A model may leave linePay empty; its tables then show a pay of 0 for every run.
    if (!rules.linePay)
        rules.linePay = [](int, int) { return 0; };
    tables.ReadRules(rules);
    return tables;
}

WindowCells GameModel::WindowOf(const ReelStops& stops, int order) const
{
    WindowCells cells {};
    for (int reel = 1; reel <= kReelCount; ++reel)
        for (int row = 1; row <= kRowCount; ++row)
            cells[std::size_t(reel - 1)][std::size_t(row - 1)]
                = CellSymbol(reel, stops[std::size_t(reel - 1)], row, order);
    return cells;
}

SpinScore GameModel::ScoreFromParts(const WindowCells& cells) const
{
    SpinScore score;
    for (const auto& reel : cells)
        score.scatterCount += int(std::count_if(reel.begin(), reel.end(), isScatter));
    score.scatterPay = scatterPay(score.scatterCount);
    // Lines beyond kLineCount have no place in the score and are ignored.
    for (std::size_t line = 0; line < lines.size() && line < std::size_t(kLineCount); ++line) {
        LineSymbols symbols {};
        for (std::size_t reel = 0; reel < std::size_t(kReelCount); ++reel)
            symbols[reel] = cells[reel][std::size_t(lines[line][reel] - 1)];
        const int own = describeLine(symbols).win;
        // The scatter pay goes onto every line: an own win of 0 with a scatter pay of 2 gives 2
        // and is marked dominated, while 5 gives 7 and is not.
        score.lineWins[line] = own + score.scatterPay;
        score.scatterDominated[line] = own < score.scatterPay;
    }
    return score;
}

void GameModel::UsePartsForWindows()
{
    // Copies of the model are taken by value: each closure refers to the model it was made for
    // only through the parts it copied at this moment.
    const GameModel parts = *this;
    // Later changes to the strips or pays do not reach these closures, so call this after the
    // model is filled in.
    windowFromStops = [parts](const ReelStops& stops, int order) { return parts.WindowOf(stops, order); };
    scoreWindow = [parts](const WindowCells& cells) { return parts.ScoreFromParts(cells); };
}

} // namespace velmora::math
