/*
 * Drives additions to the four credit meters through a file-backed settings store and checks the
 * exact text left on disk, not just the numeric value. A case plants text with a plain store
 * write, which skips the meters' own arithmetic, then adds through a transaction and reads the
 * result back. Text that had to be replaced because it was unusable or over the limit is looked
 * for in the copies set aside. Cases that need an untouched file build their own folder and store;
 * the others share the fixture's.
 */
#include "game/CreditMeters.h"

#include "game/StoreFiles.h"
#include "support/StoredMeters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace velmora {
namespace {

using test::DamagedCopies;
using test::FileText;
using test::MeterText;
using test::ReadMeter;
using test::TempFolder;

// Adds to the meters as the machine does: in one transaction of the meters' file.
void AddToMeters(SettingsStore& store, const MeterChanges& changes)
{
    // A failed ASSERT_TRUE returns from this helper only, so the calling test runs on and reports
    // its own mismatches too. The helper has to return void for that macro to compile.
    ASSERT_TRUE(store.Transact(kMeterApplication, [&](SettingsEdit& edit) { CreditMeters::AddInEdit(edit, changes); }));
}

class MeterTest : public ::testing::Test {
protected:
    // Replaces one key's text as another writer would, with no parsing or rounding, so the next
    // addition meets exactly this text.
    void Plant(const char* key, const std::string& text)
    {
        ASSERT_TRUE(m_store.Write(kMeterApplication, kMeterSection, key, text));
    }

    TempFolder m_folder;
    // Must stay declared after m_folder: members are built in this order and destroyed in reverse,
    // so the folder exists before the store takes its path and outlives it.
    FileSettingsStore m_store { m_folder.Path() };
};

TEST_F(MeterTest, EveryAdditionWritesAllFourMeters)
{
    struct Case {
        const char* name;
        MeterChanges changes;
        const char* in;
        const char* out;
        const char* played;
        const char* won;
    };
    // The amounts differ within the last case, which fills the fields by position (in 7, out 3,
    // played 2, won 1), so two swapped meters would show.
    const Case cases[] = {
        { "in", { .in = 1000 }, "1000", "0", "0", "0" },
        { "out", { .out = 30 }, "0", "30", "0", "0" },
        { "played", { .played = 9 }, "0", "0", "9", "0" },
        { "won", { .won = 25 }, "0", "0", "0", "25" },
        { "nothing", {}, "0", "0", "0", "0" },
        { "all at once", { 7, 3, 2, 1 }, "7", "3", "2", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case: on a shared store the 1000 from the first case would still
        // be in CredIn when the second expects "0".
        TempFolder folder;
        FileSettingsStore store(folder.Path());
        AddToMeters(store, c.changes);
        EXPECT_EQ(MeterText(store, CreditMeters::kCredIn), c.in);
        EXPECT_EQ(MeterText(store, CreditMeters::kCredOut), c.out);
        EXPECT_EQ(MeterText(store, CreditMeters::kCredPlayed), c.played);
        EXPECT_EQ(MeterText(store, CreditMeters::kCredWon), c.won);
    }
}

TEST_F(MeterTest, StoredTextIsReadAsANumberAndWrittenBackPlain)
{
    struct Case {
        const char* stored;
        std::int64_t amount;
        const char* written;
    };
    // Fractions round half to even, and before the addition: 12.5 gives 12 and 13.5 gives 14, so
    // 13.5 + 1 is 15. Rounding the sum instead would turn 14.5 into 14.
    const Case cases[] = {
        { "0012", 0, "12" },
        { "12.5", 0, "12" },
        { "13.5", 0, "14" },
        { "13.5", 1, "15" },
        { " 40 ", 2, "42" },
        { "2147483647", 1, "2147483648" },
        { "4294967296", 5, "4294967301" },
        { "9007199254740993", 1, "9007199254740994" }, // beyond a double's exact range
        { "9223372036854775807", 0, "9223372036854775807" },
    };
    AddToMeters(m_store, {}); // every meter stands from here on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\" + " + std::to_string(c.amount));
        Plant(CreditMeters::kCredPlayed, c.stored);
        AddToMeters(m_store, { .played = c.amount });
        EXPECT_EQ(MeterText(m_store, CreditMeters::kCredPlayed), c.written);
        EXPECT_EQ(ReadMeter(m_store, CreditMeters::kCredPlayed), std::stoll(c.written));
    }
    // One check covers all the cases, since they share a store: fractions, leading zeros and
    // surrounding spaces are accepted as numbers and cause no copy.
    EXPECT_TRUE(DamagedCopies(m_store, kMeterApplication).empty());
}

TEST_F(MeterTest, ASumBeyondTheLimitIsHeldSaidAndTheOldFileKeptAside)
{
    struct Case {
        const char* stored;
        std::int64_t amount;
    };
    // The first stored value is 500 below the limit, so adding 1000 would overshoot by 500; the
    // last case adds the limit to itself, where a plain signed addition would overflow.
    const Case cases[] = {
        { "9223372036854775307", 1000 },
        { "9223372036854775800", 100 },
        { "9223372036854775807", 1 },
        { "9223372036854775807", 9223372036854775807 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " + " + std::to_string(c.amount));
        TempFolder folder;
        FileSettingsStore store(folder.Path());
        AddToMeters(store, {});
        ASSERT_TRUE(store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredWon, c.stored));

        ::testing::internal::CaptureStderr();
        // Capture starts after the planting, so the single line counted below can only come from
        // this addition.
        AddToMeters(store, { .won = c.amount });
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(MeterText(store, CreditMeters::kCredWon), "9223372036854775807");
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("CredWon"), std::string::npos) << said;
        EXPECT_NE(said.find("64-bit limit"), std::string::npos) << said;
        auto copies = DamagedCopies(store, kMeterApplication);
        ASSERT_EQ(copies.size(), 1u);
        // The copy holds the figure from before the addition, which the held value alone could not
        // give back.
        EXPECT_NE(FileText(copies[0]).find(std::string("CredWon=") + c.stored), std::string::npos);
    }
}

TEST_F(MeterTest, MetersSavedByAnotherEditorKeepTheirCredits)
{
    // In turn: CRLF line ends, a UTF-8 byte order mark before the section, and mixed case with
    // stray spaces and tabs.
    const char* files[] = {
        "[meters]\r\nCredIn=5000\r\nCredOut=100\r\nCredPlayed=900\r\nCredWon=400\r\n",
        "\xEF\xBB\xBF[meters]\nCredIn=5000\nCredOut=100\nCredPlayed=900\nCredWon=400\n",
        " [Meters]\nCredIn = 5000\ncredout=100\nCREDPLAYED =900\n\tCredWon\t= 400\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        TempFolder folder;
        FileSettingsStore store(folder.Path());
        {
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before the store opens it.
            std::ofstream(store.FileFor(kMeterApplication), std::ios::binary) << text;
        }
        AddToMeters(store, { .in = 1 });
        EXPECT_EQ(ReadMeter(store, CreditMeters::kCredIn), 5001);
        EXPECT_EQ(ReadMeter(store, CreditMeters::kCredOut), 100);
        EXPECT_EQ(ReadMeter(store, CreditMeters::kCredPlayed), 900);
        EXPECT_EQ(ReadMeter(store, CreditMeters::kCredWon), 400);
        const std::string file = FileText(store.FileFor(kMeterApplication));
        // Leaving out the first letter matches both [meters] and [Meters], so a second section
        // added under the other spelling would make the two positions differ.
        EXPECT_EQ(file.find("eters]"), file.rfind("eters]")) << "one section: " << file;
        EXPECT_TRUE(DamagedCopies(store, kMeterApplication).empty());
    }
}

TEST_F(MeterTest, CopiesAddingAtOnceLoseNoCredit)
{
    // Each copy reads, adds and writes; another copy's write must never come in between.
    const bool finished = test::RunInProcessesAtOnce(3, [this] {
        // Each copy opens its own store on the common folder, so the copies have only the file to
        // coordinate through.
        FileSettingsStore store(m_folder.Path());
        for (int k = 0; k < 400; ++k) {
            AddToMeters(store, { .in = 1 });
            AddToMeters(store, { .won = 2 });
        }
    });
    ASSERT_TRUE(finished);
    // 3 copies x 400 rounds x 1 credit in; the won meter gets 2 a round, hence 2400. A single lost
    // update leaves a total short.
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredIn), "1200");
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredWon), "2400");
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredOut), "0");
    EXPECT_TRUE(DamagedCopies(m_store, kMeterApplication).empty());
}

TEST_F(MeterTest, EveryOperationReadsTheStoreAfresh)
{
    AddToMeters(m_store, { .won = 5 });
    Plant(CreditMeters::kCredWon, "500");
    AddToMeters(m_store, { .won = 5 });
    // 500 + 5: a total remembered from the first addition would give 10.
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredWon), "505");

    // A store emptied behind the meters' back starts again from 0 for that key.
    TempFolder other;
    FileSettingsStore fresh(other.Path());
    AddToMeters(fresh, { .in = 1 });
    std::filesystem::remove(fresh.FileFor(kMeterApplication));
    AddToMeters(fresh, { .in = 2 });
    EXPECT_EQ(MeterText(fresh, CreditMeters::kCredIn), "2");
    EXPECT_EQ(MeterText(fresh, CreditMeters::kCredOut), "0");
}

TEST_F(MeterTest, AMeterThatIsNotANumberCountsAsZeroAndItsTextSurvivesInACopy)
{
    Plant(CreditMeters::kCredOut, "12O0"); // a letter O typed for a zero
    Plant(CreditMeters::kCredWon, "lost");

    // Only CredOut is given an amount, yet CredWon is cleaned to 0 as well, because an addition
    // writes all four meters.
    AddToMeters(m_store, { .out = 7 });

    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredOut), "7");
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredWon), "0");
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredIn), "0");
    // Each damaged text was copied aside before it was overwritten.
    auto copies = DamagedCopies(m_store, kMeterApplication);
    // The number of copies is left open: both texts may sit in one copy or in separate ones, so
    // each text is searched for in all of them.
    ASSERT_FALSE(copies.empty());
    for (const char* damaged : { "CredOut=12O0", "CredWon=lost" }) {
        bool kept = false;
        for (const auto& copy : copies)
            kept = kept || FileText(copy).find(damaged) != std::string::npos;
        EXPECT_TRUE(kept) << damaged;
    }

    // The game goes on counting from there.
    AddToMeters(m_store, { .out = 3 });
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredOut), "10");
}

TEST_F(MeterTest, ANumberBeyondTheRangeIsHeldAtTheLimitAndKeptAside)
{
    AddToMeters(m_store, {});
    Plant(CreditMeters::kCredIn, "123456789012345678901234567890");
    AddToMeters(m_store, { .in = 1 });
    // Too many digits is treated as too large, not as unreadable: the value reads as the limit
    // instead of 0, and the added 1 leaves it there.
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredIn), "9223372036854775807");
    auto copies = DamagedCopies(m_store, kMeterApplication);
    // Both the stored number and the sum pass the limit in this one addition, but the file is
    // copied aside only once.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(FileText(copies[0]).find("123456789012345678901234567890"), std::string::npos);
}

} // namespace
} // namespace velmora
