// The par command's part of the command line.

#include "CommandLine.h"

#include <gtest/gtest.h>

namespace velmora::math {
namespace {

TEST(ParCommandLine, AcceptedAndRefused)
{
    // Parse returns either CommandOptions or a refusal as a string, so each table below first
    // checks which of the two it holds.
    struct Accepted {
        std::vector<std::string> arguments;
        bool json;
        bool tablesText;
    };
    // The flag may stand before the command, as in "--tables par". The two booleans show that
    // --json and --tables each set their own option and leave the other false.
    for (const Accepted& c : std::vector<Accepted> {
             { { "par" }, false, false },
             { { "par", "--json", "--threads=1" }, true, false },
             { { "--tables", "par" }, false, true },
         }) {
        const auto parsed = CommandLine::Parse(c.arguments, 2);
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
        const auto& options = std::get<CommandOptions>(parsed);
        EXPECT_EQ(options.command, Command::Par);
        EXPECT_EQ(options.json, c.json);
        EXPECT_EQ(options.tablesText, c.tablesText);
    }
    // "--tables" needs par and takes no value, and it cannot be combined with "--json"; the help
    // line asserted below shows the two as alternatives.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "--tables" }, // belongs to par
             { "simulate", "--tables" },
             { "par", "--tables=yes" },
             { "par", "--tables", "--json" },
             { "par", "--games", "10" },
             { "par", "--svg", "chart.svg" },
             { "par", "analyze" },
         }) {
        const auto parsed = CommandLine::Parse(arguments, 2);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        // A refusal must fit on one line, so its text may hold no newline.
        EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
    }
    EXPECT_NE(CommandLine::Help().find("par [--json | --tables]"), std::string::npos);
}

} // namespace
} // namespace velmora::math
