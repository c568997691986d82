/*
 * Pins down how stored text becomes a 64-bit number and how such numbers add up. Meter text must
 * be a number as a whole, while count text may yield just its leading number. Both table tests
 * compare the value and the damaged flag of every row, and the tests share no state.
 */
#include "game/PersistentSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace velmora {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The value is checked even when `damaged` is true: unreadable text must still give a definite
// number.
struct ReadCase {
    const char* text;
    std::int64_t value;
    bool damaged;
};

TEST(StoredNumberText, MeterTextReadsAsARoundedWholeNumberOrCountsAsDamaged)
{
    // Halves go to the even neighbour, which decides the upper edge: kMax + 0.4 rounds down and
    // fits, but kMax + 0.5 would round to 2^63, one too many. Blank text is an undamaged 0, unlike
    // a lone "." or "-".
    const ReadCase cases[] = {
        { "0", 0, false },
        { "0012", 12, false },
        { "12.5", 12, false }, // a half goes to the even neighbour
        { "13.5", 14, false },
        { "12.51", 13, false },
        { "12.4999", 12, false },
        { "0.5", 0, false },
        { ".5", 0, false },
        { "1.5", 2, false },
        { "7.", 7, false },
        { " 7 ", 7, false },
        { "+5", 5, false },
        { "-3", -3, false },
        { "-12.5", -12, false },
        { "-13.5", -14, false },
        { "4294967296", 4294967296, false },
        { "9223372036854775807", kMax, false },
        { "9223372036854775807.4", kMax, false },
        { "-9223372036854775808", kMin, false },
        { "", 0, false },
        { "   ", 0, false },
        // beyond the 64-bit range: held at the limit, and the text is kept aside
        { "9223372036854775807.5", kMax, true },
        { "9223372036854775808", kMax, true },
        { "123456789012345678901234567890", kMax, true },
        { "-9223372036854775809", kMin, true },
        // not a number
        { "abc", 0, true },
        { "12abc", 0, true },
        { ".", 0, true },
        { "-", 0, true },
        { "1 2", 0, true },
        { "1e3", 0, true },
        { "1,000", 0, true },
    };
    for (const ReadCase& c : cases) {
        // The quotes keep blanks visible when a row fails.
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        StoredNumber read = ReadMeterText(c.text);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.damaged, c.damaged);
    }
}

TEST(StoredNumberText, CountTextReadsTheLeadingNumber)
{
    // " 7abc" keeps its 7 here, where the meter reader turns "12abc" into 0; both count as
    // damaged.
    const ReadCase cases[] = {
        { " 41", 41, false },
        { "41", 41, false },
        { "   41   ", 41, false },
        { " 41.5", 42, false },
        { " 42.5", 42, false },
        { "0", 0, false },
        { "", 0, false },
        // the leading number counts; what follows it would be lost by the next write
        { " 7abc", 7, true },
        { " 7 8", 7, true },
        { "abc", 0, true },
        { " 99999999999999999999", kMax, true },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        StoredNumber read = ReadCountText(c.text);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.damaged, c.damaged);
    }
}

TEST(StoredNumberText, SumsHoldAtTheLimits)
{
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMax - 5, 100), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    // One past the 32-bit maximum must not be clamped.
    EXPECT_EQ(SaturatingAdd(2147483647, 1), 2147483648);
    // Operands of opposite sign cannot overflow, so the sum is exact.
    EXPECT_EQ(SaturatingAdd(kMax, kMin), -1);
}

} // namespace
} // namespace velmora
