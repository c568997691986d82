#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace velmora::math {
namespace {

std::variant<CommandOptions, std::string> Parse(std::vector<std::string> arguments)
{
    return CommandLine::Parse(arguments, 2);
}

TEST(CommandLine, Defaults)
{
    const auto parsed = Parse({});
    ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed));
    const auto& options = std::get<CommandOptions>(parsed);
    EXPECT_EQ(options.command, Command::Analyze);
    EXPECT_EQ(options.threads, 2);
    EXPECT_FALSE(options.json);
    EXPECT_TRUE(options.svgPath.empty());
}

TEST(CommandLine, SimulateOptionsInBothForms)
{
    const auto parsed = Parse(
        { "simulate", "--games", "5000", "--lines=3", "--seed", "18446744073709551615", "--threads=1", "--json" });
    ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<CommandOptions>(parsed);
    EXPECT_EQ(options.command, Command::Simulate);
    EXPECT_EQ(options.games, 5000u);
    EXPECT_EQ(options.lines, 3);
    EXPECT_EQ(options.seed, 18446744073709551615u);
    EXPECT_EQ(options.threads, 1);
    EXPECT_TRUE(options.json);
}

TEST(CommandLine, HelpWinsOverEverythingElse)
{
    for (const auto& arguments :
        std::vector<std::vector<std::string>> { { "--help" }, { "-h" }, { "simulate", "--bogus", "--help" } }) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed));
        EXPECT_EQ(std::get<CommandOptions>(parsed).command, Command::Help);
    }
}

TEST(CommandLine, VersionWinsOverEverythingButHelp)
{
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "--version" }, { "simulate", "--games", "0", "--version" }, { "frobnicate", "--version" } }) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::get<CommandOptions>(parsed).command, Command::Version);
    }
    const auto both = Parse({ "--version", "--help" });
    ASSERT_TRUE(std::holds_alternative<CommandOptions>(both));
    EXPECT_EQ(std::get<CommandOptions>(both).command, Command::Help);
    EXPECT_EQ(CommandLine::Version(), std::string("velmora-math ") + VELMORA_VERSION);
    EXPECT_TRUE(std::holds_alternative<std::string>(Parse({ "--version=1" }))) << "--version takes no value";
}

TEST(CommandLine, BadOptionsAreOneLineErrors)
{
    const std::vector<std::vector<std::string>> bad {
        { "--bogus" },
        { "frobnicate" },
        { "analyze", "simulate" },
        { "simulate", "--games" },
        { "simulate", "--games", "0" },
        { "simulate", "--games", "12x" },
        { "simulate", "--games", "-5" },
        { "simulate", "--games", "99999999999999999999999" },
        { "simulate", "--lines", "4" },
        { "simulate", "--lines", "10" },
        { "simulate", "--seed", "" },
        { "--threads", "0" },
        { "--threads", "65" },
        { "--games", "100" }, // belongs to simulate
        { "simulate", "--svg", "out.svg" },
        { "--svg" },
        { "--json=yes" },
    };
    for (const auto& arguments : bad) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        const std::string& error = std::get<std::string>(parsed);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpNamesEveryOption)
{
    const std::string help = CommandLine::Help();
    for (const char* word : { "analyze", "simulate", "--json", "--svg", "--threads", "--games", "--lines", "--seed",
             "--help", "--version" })
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The built tool itself: exit status 2 and a one-line message on bad options.
TEST(CommandLine, ToolExitsWithTwoOnBadOptions)
{
    const std::filesystem::path tool = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora-math";
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "velmora-math is not built in " << VELMORA_BINARY_DIR;
    std::string name = "velmora-math-errors-";
    name += std::to_string(getpid());
    const std::filesystem::path errors = std::filesystem::temp_directory_path() / name;
    for (const char* arguments : { "--bogus", "simulate --lines 4", "--threads" }) {
        std::string command = "'";
        command.append(tool.string())
            .append("' ")
            .append(arguments)
            .append(" >/dev/null 2>'")
            .append(errors.string())
            .append("'");
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
        std::ifstream file(errors);
        std::stringstream text;
        text << file.rdbuf();
        const std::string message = text.str();
        EXPECT_EQ(message.rfind("velmora-math: ", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    std::filesystem::remove(errors);
}

} // namespace
} // namespace velmora::math
