// The window's size kept between runs: under "options" beside the meters, never in their section;
// a value that is not a size is passed over and kept aside before a new size replaces it.

#include "app/WindowSizeSetting.h"

#include "game/CreditMeters.h"
#include "game/PersistentSettings.h"
#include "game/SoundSetting.h"
#include "platform/FileSettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora {
namespace {

// Parsing is checked on plain texts first, then reading and writing through a settings store on a
// temporary folder. The second test is one sequence on one store: a meter is written before any
// size, so that later steps can show it unchanged, and a damaged value goes in between two writes
// of a size.
TEST(WindowSizeSetting, ReadsOnlyAWholeSize)
{
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
    };
    // Blanks around the whole text are accepted but not those beside the x. 99999999999 does not
    // fit in 32 bits, so a number that large must give no size instead of a wrapped one.
    for (const Case& c : { Case { "1024x768", WindowSize { 1024, 768 } }, Case { " 640x480 ", WindowSize { 640, 480 } },
             Case { "1024", std::nullopt }, Case { "1024x", std::nullopt }, Case { "x768", std::nullopt },
             Case { "0x768", std::nullopt }, Case { "-5x768", std::nullopt }, Case { "1024x768x2", std::nullopt },
             Case { "1024 x 768", std::nullopt }, Case { "99999999999x768", std::nullopt },
             Case { "big", std::nullopt } })
        EXPECT_EQ(ParseWindowSize(c.text), c.size) << "\"" << c.text << "\"";
}

TEST(WindowSizeSetting, IsKeptUnderOptionsBesideTheMetersAndADamagedValueIsSetAside)
{
    test::TempFolder folder;
    FileSettingsStore store(folder.Path());
    EXPECT_FALSE(ReadWindowSize(store)) << "none kept yet";
    ASSERT_TRUE(store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "500"));

    ASSERT_TRUE(WriteWindowSize(store, { 1000, 700 }));
    EXPECT_EQ(ReadWindowSize(store), (WindowSize { 1000, 700 }));
    // The last argument comes back when the key is missing, so "?" cannot pass for a stored size.
    EXPECT_EQ(store.Read(kMeterApplication, kOptionsSection, kWindowSizeKey, "?"), "1000x700");
    EXPECT_EQ(store.Read(kMeterApplication, kMeterSection, kWindowSizeKey, "none"), "none") << "not with the meters";
    EXPECT_EQ(store.Read(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "?"), "500");

    // Written straight to the store, since WriteWindowSize takes only numbers and could not
    // produce this text.
    ASSERT_TRUE(store.Write(kMeterApplication, kOptionsSection, kWindowSizeKey, "wide"));
    EXPECT_FALSE(ReadWindowSize(store));
    ASSERT_TRUE(WriteWindowSize(store, { 800, 600 }));
    EXPECT_EQ(ReadWindowSize(store), (WindowSize { 800, 600 }));
    int copies = 0;
    // rfind from position 0 matches only at the start of the name, so each file with that prefix
    // adds 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        copies += entry.path().filename().string().rfind("Velmora.ini.damaged-", 0) == 0;
    EXPECT_EQ(copies, 1) << "the file with the damaged value was kept aside";
    EXPECT_EQ(store.Read(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "?"), "500");
}

} // namespace
} // namespace velmora
