#include "game/PersistentSettings.h"

#include "game/StoreFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace velmora {
namespace {

using test::DamagedCopies;
using test::FileText;
using test::TempFolder;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct ReadCase {
    const char* text;
    std::int64_t value;
    bool damaged;
};

TEST(StoredNumberText, MeterTextReadsAsARoundedWholeNumberOrCountsAsDamaged)
{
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
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        StoredNumber read = ReadMeterText(c.text);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.damaged, c.damaged);
    }
}

TEST(StoredNumberText, CountTextReadsTheLeadingNumber)
{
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
    EXPECT_EQ(SaturatingAdd(2147483647, 1), 2147483648);
    EXPECT_EQ(SaturatingAdd(kMax, kMin), -1);
}

class GamesCounterTest : public ::testing::Test {
protected:
    std::string Counter() const { return m_store.Read(kGamesApplication, kGamesSection, kGamesKey, test::kMissing); }

    TempFolder m_folder;
    FileSettingsStore m_store { m_folder.Path() };
};

TEST_F(GamesCounterTest, AddsOneAndWritesABlankBeforeTheDigits)
{
    struct Case {
        std::optional<std::string> stored;
        const char* written;
    };
    const Case cases[] = {
        { std::nullopt, " 1" },
        { " 41", " 42" },
        { "41", " 42" },
        { "0", " 1" },
        { " 41.5", " 43" },
        { " 42.5", " 43" },
        { " 2147483647", " 2147483648" },
        { " 9223372036854775807", " 9223372036854775807" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored.value_or("(missing)") + "\"");
        TempFolder folder;
        FileSettingsStore store(folder.Path());
        if (c.stored) {
            ASSERT_TRUE(store.Write(kGamesApplication, kGamesSection, kGamesKey, *c.stored));
        }
        ASSERT_TRUE(CountGamePlayed(store));
        EXPECT_EQ(store.Read(kGamesApplication, kGamesSection, kGamesKey, test::kMissing), c.written);
        EXPECT_TRUE(DamagedCopies(store, kGamesApplication).empty());
    }
}

TEST_F(GamesCounterTest, CountsEveryGameOfARun)
{
    for (int game = 0; game < 12; ++game)
        ASSERT_TRUE(CountGamePlayed(m_store));
    EXPECT_EQ(Counter(), " 12");
    EXPECT_EQ(ReadGamesPlayed(m_store), 12);
}

TEST_F(GamesCounterTest, CopiesCountingAtOnceLoseNoGame)
{
    const bool finished = test::RunInProcessesAtOnce(3, [this] {
        FileSettingsStore store(m_folder.Path());
        for (int game = 0; game < 400; ++game)
            ASSERT_TRUE(CountGamePlayed(store));
    });
    ASSERT_TRUE(finished);
    EXPECT_EQ(Counter(), " 1200");
}

TEST_F(GamesCounterTest, ACounterThatIsNotANumberStartsAgainAndItsTextIsKeptAside)
{
    ASSERT_TRUE(m_store.Write(kGamesApplication, kGamesSection, kGamesKey, "lots of games"));
    ASSERT_TRUE(CountGamePlayed(m_store));
    EXPECT_EQ(Counter(), " 1");

    auto copies = DamagedCopies(m_store, kGamesApplication);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(FileText(copies[0]).find("lots of games"), std::string::npos);

    // A clean counter needs no further copy.
    ASSERT_TRUE(CountGamePlayed(m_store));
    EXPECT_EQ(Counter(), " 2");
    EXPECT_EQ(DamagedCopies(m_store, kGamesApplication).size(), 1u);
}

TEST_F(GamesCounterTest, TextAfterTheNumberIsKeptAsideAndTheNumberCounts)
{
    ASSERT_TRUE(m_store.Write(kGamesApplication, kGamesSection, kGamesKey, " 7 (reset by hand)"));
    ASSERT_TRUE(CountGamePlayed(m_store));
    EXPECT_EQ(Counter(), " 8");
    auto copies = DamagedCopies(m_store, kGamesApplication);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(FileText(copies[0]).find("(reset by hand)"), std::string::npos);
}

TEST_F(GamesCounterTest, CopiesAsideNeverReplaceAnEarlierCopy)
{
    const char* damaged[] = { "first damage", "second damage", "third damage" };
    for (const char* text : damaged) {
        ASSERT_TRUE(m_store.Write(kGamesApplication, kGamesSection, kGamesKey, text));
        ASSERT_TRUE(CountGamePlayed(m_store));
    }
    auto copies = DamagedCopies(m_store, kGamesApplication);
    ASSERT_EQ(copies.size(), 3u);
    for (const char* text : damaged) {
        int holding = 0;
        for (const auto& copy : copies)
            holding += FileText(copy).find(text) != std::string::npos;
        EXPECT_EQ(holding, 1) << text;
    }
}

} // namespace
} // namespace velmora
