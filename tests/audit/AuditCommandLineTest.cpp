// The audit command's part of velmora-math's command line.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::math {
namespace {

// Feeds argument lists to CommandLine::Parse, whose result holds either the options or a message
// of refusal. One test reads the options of accepted lists, the other expects a one-line message
// for each refused list.
TEST(AuditCommandLine, TakesOneFolderAndTheReportsOptions)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        bool json;
    };
    // An empty folder stands for none given. Options may stand before or after the folder, and a
    // path with a blank stays one argument.
    const Case cases[] = {
        { { "audit" }, "", false },
        { { "audit", "/srv/machine 7/velmora" }, "/srv/machine 7/velmora", false },
        { { "audit", "--json", "settings" }, "settings", true },
        { { "--threads=2", "audit", "settings", "--json" }, "settings", true },
    };
    for (const Case& c : cases) {
        const auto parsed = CommandLine::Parse(c.arguments, 2);
        // The message is streamed only when the check fails; on success the variant holds no
        // string and std::get would throw.
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
        const auto& options = std::get<CommandOptions>(parsed);
        EXPECT_EQ(options.command, Command::Audit);
        EXPECT_EQ(options.auditFolder, c.folder);
        EXPECT_EQ(options.json, c.json);
    }
}

TEST(AuditCommandLine, RefusesWhatIsNotItsOwn)
{
    // The last list shows the folder belongs to audit alone: par refuses one.
    const std::vector<std::vector<std::string>> refused {
        { "audit", "one", "two" },
        { "audit", "--games", "10" },
        { "audit", "--tables" },
        { "audit", "--svg", "chart.svg" },
        { "audit", "settings", "par" },
        { "par", "settings" },
    };
    for (const auto& arguments : refused) {
        const auto parsed = CommandLine::Parse(arguments, 2);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
    }
    EXPECT_NE(CommandLine::Help().find("audit [FOLDER] [--json]"), std::string::npos);
}

} // namespace
} // namespace velmora::math
