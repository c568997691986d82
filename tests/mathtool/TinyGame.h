#pragma once
// A game small enough to work out by hand. Every reel carries 0, 0, 1, 9 (9 is the scatter);
// two lines, the middle row and the top row; row orders 1 and 2 of the real game. A line pays
// 10 x (n - 2) for a run of n >= 3 zeros from reel 1; five scatters in the window pay 4 on
// every line played.
//
// Each reel shows a line's symbol uniformly from its strip, so a line's own win averages
// 10/16 + 20/32 + 30/32 = 70/32; each reel shows the scatter in 3 windows of 4, so five
// scatters come with chance (3/4)^5 = 243/1024 and average 972/1024 per line. The return per
// unit staked is 70/32 + 972/1024 = 3212/1024 = 803/256 for either line count.

#include "GameModel.h"

namespace velmora::math::test {

inline GameModel TinyGame()
{
    GameModel model;
    model.name = "tiny";
    for (auto& strip : model.strips)
        strip = { 0, 0, 1, 9 };
    model.lines = { { 2, 2, 2, 2, 2 }, { 1, 1, 1, 1, 1 } };
    model.lineCounts = { 1, 2 };
    model.rowOrderCount = 2;
    model.spinSteps = { 1, 2, 3, 4, 5 };
    model.mapRow = MapRow;
    model.linePay = [](int symbol, int run) { return symbol == 0 && run >= 3 ? 10 * (run - 2) : 0; };
    model.describeLine = [pay = model.linePay](const LineSymbols& s) {
        const int run = RunLength(s[0], s[1], s[2], s[3], s[4]);
        if (pay(s[0], run) == 0)
            return LineWinDetail {};
        return LineWinDetail { pay(s[0], run), s[0], run };
    };
    model.isScatter = [](Symbol symbol) { return symbol == 9; };
    model.scatterPay = [](int count) { return count >= 5 ? 4 : 0; };
    model.UsePartsForWindows();
    return model;
}

} // namespace velmora::math::test
