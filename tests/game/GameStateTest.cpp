/*
 * Checks the text FormatFigure makes of a number, once for doubles and once for std::int64_t
 * values, each from a table of values and expected texts.
 */
#include "game/GameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {
namespace {

TEST(FormatFigure, WholeNumbersFractionsAndValuesThatCannotBeShown)
{
    struct Case {
        double value;
        const char* text;
    };
    // Minus zero, the infinities and NaN all show as 0. 1.9999999999999998 needs more than 15
    // digits, so it rounds up to 2, with no point or trailing zeros left behind.
    const Case cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 5, "5" },
        { 180, "180" },
        { -40, "-40" },
        { 5050.0 * 20, "101000" },
        { 1e15, "1000000000000000" },
        { 12.5, "12.5" },
        { 0.1 + 0.2, "0.3" },                // 15 significant digits hide the binary noise
        { 200.0 / 3.0, "66.6666666666667" }, // and round the last one
        { 95.12345678901232, "95.1234567890123" },
        { 95.12345678901238, "95.1234567890124" },
        { 0.00001, "0.00001" }, // never an exponent
        { 1.0 / 3.0 * 1e-4, "0.0000333333333333333" },
        { -2.75, "-2.75" },
        { 1.9999999999999998, "2" },
        { std::numeric_limits<double>::infinity(), "0" },
        { -std::numeric_limits<double>::infinity(), "0" },
        { std::numeric_limits<double>::quiet_NaN(), "0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFigure(c.value), c.text) << c.value;
}

TEST(FormatFigure, WholeCreditsShowEveryDigit)
{
    struct Case {
        // The type of this member picks the whole-number form. Through a double, 9007199254740993,
        // which is 2^53 + 1, would lose its last digit, and the 19 digits of the largest value
        // would not survive rounding to 15.
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0" },
        { 5, "5" },
        { 180, "180" },
        { -40, "-40" },
        { 5050 * 20, "101000" },
        { 1'000'000'000'000'000, "1000000000000000" },
        { 9'007'199'254'740'993, "9007199254740993" }, // one past what a double holds exactly
        { std::numeric_limits<std::int64_t>::max(), "9223372036854775807" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFigure(c.value), c.text) << c.value;
}

} // namespace
} // namespace velmora
