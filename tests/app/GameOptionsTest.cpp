// The game's command line: what it plays with, what it answers at once, and the one-line
// messages for everything else.

#include "app/GameOptions.h"

#include "paytable/PayMathTables.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace velmora {
namespace {

using Arguments = std::vector<std::string>;

// One row of the table below: the arguments, and the action and window mode that parsing them must
// give. Rows are filled by position, so the order of the fields matters.
struct Accepted {
    Arguments arguments;
    GameOptions::Action action;
    bool windowed;
};

TEST(GameOptions, AcceptedCommandLines)
{
    // The order on the command line does not decide between help and version: "--version" before
    // "-h" still gives Help. A repeated "--windowed" is accepted and changes nothing.
    const std::vector<Accepted> cases {
        { {}, GameOptions::Action::Play, false }, // full screen stays the default
        { { "--windowed" }, GameOptions::Action::Play, true },
        { { "--windowed", "--windowed" }, GameOptions::Action::Play, true },
        { { "--help" }, GameOptions::Action::Help, false },
        { { "-h" }, GameOptions::Action::Help, false },
        { { "--version" }, GameOptions::Action::Version, false },
        // Help and version are answered even beside a wrong option; help first.
        { { "--bogus", "--help" }, GameOptions::Action::Help, false },
        { { "--version", "-h" }, GameOptions::Action::Help, false },
        { { "stray", "--version" }, GameOptions::Action::Version, false },
    };
    for (const Accepted& c : cases) {
        const auto parsed = GameOptions::Parse(c.arguments);
        // Parse gives either options or a message. The assertion leaves the test on a message,
        // since std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<GameOptions>(parsed)) << ::testing::PrintToString(c.arguments);
        const GameOptions& options = std::get<GameOptions>(parsed);
        EXPECT_EQ(options.action, c.action) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.windowed, c.windowed) << ::testing::PrintToString(c.arguments);
    }
}

TEST(GameOptions, AnythingElseIsOneLineNamingIt)
{
    // Each row pairs the arguments with text the message must contain. The quotes make even an
    // empty argument visible, as ''. The "--windowed=yes" row looks for the option's name alone,
    // so it leaves the quoting open.
    const std::vector<std::pair<Arguments, std::string>> cases {
        { { "--fullscreen" }, "'--fullscreen'" },
        { { "-w" }, "'-w'" },
        { { "--window" }, "'--window'" }, // no abbreviations
        { { "--windowed=yes" }, "--windowed" },
        { { "--windowed", "saved.ini" }, "'saved.ini'" },
        { { "-" }, "'-'" },
        { { "" }, "''" },
    };
    for (const auto& [arguments, named] : cases) {
        const auto parsed = GameOptions::Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        const std::string& message = std::get<std::string>(parsed);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find(named), std::string::npos) << message;
    }
}

TEST(GameOptions, HelpAndVersionSayWhatTheGameIs)
{
    const std::string help = GameOptions::Help();
    for (const char* word : { "--windowed", "--help", "--version", "VELMORA_ASSETS", "XDG_DATA_DIRS", "velmora(6)" })
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // The whole text is compared, so an added line break would fail. The fingerprint is taken from
    // the tables themselves, so a change to them needs no edit here.
    EXPECT_EQ(GameOptions::Version(),
        std::string("velmora ") + VELMORA_VERSION + ", pay tables SHA-256 " + PayMathTables::OfTheGame().Fingerprint());
}

// Every key the game answers to has its line in the help, in the keys' table.
TEST(GameOptions, HelpListsTheKeys)
{
    const std::string help = GameOptions::Help();
    const auto table = help.find("\nKeys");
    ASSERT_NE(table, std::string::npos) << help;
    // Each search starts at the Keys heading, so an entry higher up does not count. The line break
    // and two blanks tie the match to the start of an entry, and the blank in "A " keeps a longer
    // word beginning with A from passing.
    for (const char* keys : { "Space, Enter", "A ", "G ", "M ", "P ", "V ", "R, B", "H, D, S, C", "T, Enter",
             "Left, Right", "Escape", "Alt+F4" })
        EXPECT_NE(help.find(std::string("\n  ") + keys, table), std::string::npos) << keys << " not in\n" << help;
}

} // namespace
} // namespace velmora
