/*
 * Checks the command-line parser and then the built program that uses it. The first tests hand
 * argument lists straight to the parser and inspect the variant it returns: options when the
 * arguments are accepted, an error text when not. The later ones run the tool through the shell,
 * with stdout and stderr sent to files in a scratch folder, and judge its exit status and output.
 * Those are skipped when the tool has not been built.
 */
#include "CommandLine.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace velmora::math {
namespace {

std::variant<CommandOptions, std::string> Parse(std::vector<std::string> arguments)
{
    // The 2 is the thread count used when no --threads is given, which is why Defaults expects 2.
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
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so a parser going through a signed
    // type would fail here. One thread differs from the default of 2, which shows that the option
    // was really read.
    const auto parsed = Parse(
        { "simulate", "--games", "5000", "--lines=3", "--seed", "18446744073709551615", "--threads=1", "--json" });
    // The message is evaluated only when the assertion fails. The variant then holds the error
    // text, so std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<CommandOptions>(parsed);
    EXPECT_EQ(options.command, Command::Simulate);
    EXPECT_EQ(options.games, 5000u);
    EXPECT_EQ(options.lines, 3);
    EXPECT_EQ(options.seed, 18446744073709551615u);
    EXPECT_EQ(options.threads, 1);
    EXPECT_TRUE(options.json);
}

TEST(CommandLine, ChartToAFileOrToStdout)
{
    // The dash is kept in svgPath as given; ChartToStdout() is what tells it from a file name.
    for (const auto& [path, toStdout] : { std::pair { "chart.svg", false }, std::pair { "-", true } }) {
        const auto parsed = Parse({ "analyze", "--svg", path });
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<CommandOptions>(parsed).svgPath, path);
        EXPECT_EQ(std::get<CommandOptions>(parsed).ChartToStdout(), toStdout) << path;
    }
}

TEST(CommandLine, HelpWinsOverEverythingElse)
{
    // In the last case the unknown option comes before --help, so the parser may not stop at the
    // first error it meets.
    for (const auto& arguments :
        std::vector<std::vector<std::string>> { { "--help" }, { "-h" }, { "simulate", "--bogus", "--help" } }) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed));
        EXPECT_EQ(std::get<CommandOptions>(parsed).command, Command::Help);
    }
}

TEST(CommandLine, VersionWinsOverEverythingButHelp)
{
    // The bad game count and the unknown command both precede --version and must not turn the
    // result into an error.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "--version" }, { "simulate", "--games", "0", "--version" }, { "frobnicate", "--version" } }) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::get<CommandOptions>(parsed).command, Command::Version);
    }
    // --version comes first here, so help has to win by rank and not by position.
    const auto both = Parse({ "--version", "--help" });
    ASSERT_TRUE(std::holds_alternative<CommandOptions>(both));
    EXPECT_EQ(std::get<CommandOptions>(both).command, Command::Help);
    EXPECT_EQ(CommandLine::Version(), std::string("velmora-math ") + VELMORA_VERSION);
    EXPECT_TRUE(std::holds_alternative<std::string>(Parse({ "--version=1" }))) << "--version takes no value";
}

TEST(CommandLine, BadOptionsAreOneLineErrors)
{
    // Each entry breaks one rule: an unknown word, a second command, a missing value, a number out
    // of range or with trailing characters, an option of another command, or a value given to a
    // flag. The 23-digit count does not fit in 64 bits and must be refused, not wrapped or
    // clamped. The empty seed must not be read as 0.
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
        { "--svg", "-", "--json" }, // the chart and the report cannot both go to stdout
        { "--json=yes" },
    };
    for (const auto& arguments : bad) {
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        const std::string& error = std::get<std::string>(parsed);
        EXPECT_FALSE(error.empty());
        // The text carries no newline of its own; the tool's stderr is expected to hold exactly
        // one, see ExpectOneLineError.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpNamesEveryOption)
{
    const std::string help = CommandLine::Help();
    for (const char* word : { "analyze", "simulate", "rng raw COUNT", "rng outcomes GAMES", "--json", "--svg",
             "--threads", "--games", "--lines", "--seed", "--help", "--version" })
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The built tool itself, run by the shell with its output caught in files.
struct ToolRun {
    // Stays outside the range of exit statuses, 0 to 255, so a run that did not exit normally
    // matches no expected status.
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the file byte for byte, which the size check on the raw words relies on. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all.
        if (!std::filesystem::exists(m_tool))
            GTEST_SKIP() << "velmora-math is not built in " << VELMORA_BINARY_DIR;
    }

    // The arguments are given to the shell as they are.
    ToolRun Run(const std::string& arguments) const
    {
        // Every run overwrites the same two files, so their contents are copied into the ToolRun
        // before the next run starts.
        const std::filesystem::path out = m_scratch.Path() / "out";
        const std::filesystem::path err = m_scratch.Path() / "err";
        const std::string command
            = "'" + m_tool.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ToolRun run;
        // std::system returns a wait status, not the exit status itself: on Linux an exit with 2
        // arrives as 512 and is unpacked to 2 here.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    const std::filesystem::path& Scratch() const { return m_scratch.Path(); }

private:
    std::filesystem::path m_tool = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora-math";
    test::TempFolder m_scratch;
};

void ExpectOneLineError(const ToolRun& run, int status, const std::string& arguments)
{
    EXPECT_EQ(run.status, status) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments << ": " << run.out;
    // rfind with position 0 can match only at the very start, so this is a prefix test. Together
    // with the single newline below, it makes the whole of stderr one message.
    EXPECT_EQ(run.err.rfind("velmora-math: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Exit status 2 and a one-line message on bad options.
TEST_F(Tool, ExitsWithTwoOnBadOptions)
{
    for (const char* arguments : { "--bogus", "simulate --lines 4", "--threads", "--svg - --json" })
        ExpectOneLineError(Run(arguments), 2, arguments);
}

// A chart that cannot be written is refused before the analysis: no report, one line, status 1,
// and quickly (the analysis takes seconds).
TEST_F(Tool, RefusesAChartItCannotWriteBeforeTheReport)
{
    // The quotes belong to the shell command, since Run passes arguments on unquoted and this path
    // contains spaces.
    const std::string missingFolder = "'" + (Scratch() / "no such folder" / "chart.svg").string() + "'";
    const std::string isAFolder = "'" + Scratch().string() + "'";
    for (const std::string& path : { missingFolder, isAFolder }) {
        const ToolRun run = Run("analyze --threads 1 --svg " + path);
        ExpectOneLineError(run, 1, path);
        EXPECT_NE(run.err.find("cannot write the chart"), std::string::npos) << run.err;
    }
}

// "--svg -" writes the chart alone to stdout, where a pipe can take it; a file gets the same chart
// beside the report.
TEST_F(Tool, WritesTheChartToStdoutForADash)
{
    const ToolRun piped = Run("analyze --svg -");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.err.empty()) << piped.err;
    EXPECT_EQ(piped.out.rfind("<svg ", 0), 0u) << piped.out.substr(0, 200);
    // The message shows the last 200 characters; the min keeps the subtraction from wrapping below
    // zero when the output is shorter.
    EXPECT_TRUE(piped.out.ends_with("</svg>\n"))
        << piped.out.substr(piped.out.size() - std::min<std::size_t>(piped.out.size(), 200));

    const std::filesystem::path chart = Scratch() / "chart.svg";
    const ToolRun toFile = Run("analyze --svg '" + chart.string() + "'");
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_NE(toFile.out.find("Exact return of"), std::string::npos) << "the report on stdout";
    // Comparing inside EXPECT_TRUE keeps a failure from printing both charts in full.
    EXPECT_TRUE(Slurp(chart) == piped.out) << "the chart in the file is not the one written to stdout";
}

// A single game has no spread of its own; its interval is as wide as the game's exact spread says.
TEST_F(Tool, ASingleGameGetsAnIntervalOfItsTrueWidth)
{
    const ToolRun run = Run("simulate --games 1 --threads 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto line = run.out.find("95% confidence interval");
    ASSERT_NE(line, std::string::npos) << run.out;
    // Cuts from the label to the end of its line. Without a newline the length becomes huge and
    // substr stops at the end of the text.
    const std::string interval = run.out.substr(line, run.out.find('\n', line) - line);
    // Taking the spread from the sample alone would give a losing game a zero-width interval at
    // 0%, which is the text ruled out here.
    EXPECT_EQ(interval.find("0.0000% .. 0.0000%"), std::string::npos) << interval;
}

// The tool's rng writes the outcome generator's words and games to stdout, fresh on every run.
TEST_F(Tool, WritesTheOutcomeGeneratorsWordsAndGames)
{
    const ToolRun raw = Run("rng raw 1000");
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_TRUE(raw.err.empty()) << raw.err;
    // 1000 words of 8 bytes each, with no header or separators.
    EXPECT_EQ(raw.out.size(), 8000u);
    EXPECT_NE(Run("rng raw 1000").out, raw.out) << "two runs wrote the same words";

    const ToolRun games = Run("rng outcomes 200");
    ASSERT_EQ(games.status, 0) << games.err;
    std::istringstream lines(games.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // The header line is consumed here, so the loop below counts game lines only.
    EXPECT_EQ(line.rfind("#", 0), 0u) << line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int stop = 0;
        // A game line holds five reel stops from 1 to 25, then a row order from 1 to 6 and a suit
        // from 0 to 3, separated by whitespace.
        for (int reel = 0; reel < 5; ++reel) {
            ASSERT_TRUE(fields >> stop) << line;
            EXPECT_TRUE(stop >= 1 && stop <= 25) << line;
        }
        int order = 0;
        int suit = -1;
        ASSERT_TRUE(fields >> order >> suit) << line;
        EXPECT_TRUE(order >= 1 && order <= 6) << line;
        EXPECT_TRUE(suit >= 0 && suit <= 3) << line;
        ++count;
    }
    EXPECT_EQ(count, 200);
    // A count of zero is a bad option, with status 2, and not an empty but successful run.
    ExpectOneLineError(Run("rng raw 0"), 2, "rng raw 0");
}

} // namespace
} // namespace velmora::math
