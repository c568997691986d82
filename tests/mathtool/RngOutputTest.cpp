// What `velmora-math rng` writes: the generator's words as they come, little-endian, and each
// game's draws as the machine makes them.

#include "RngOutput.h"

#include "CommandLine.h"
#include "game/Gamble.h"
#include "game/GameDraw.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velmora::math {
namespace {

// Two generators share a seed: WriteRaw draws from one, and the test draws the same sequence from
// the other to know what each word must be. The sizes straddle kWordsPerWrite, so a word lost,
// repeated or reordered where one write ends and the next begins would show.
TEST(RngOutput, RawWordsAreTheGeneratorsWordsLittleEndian)
{
    // Fewer words than one write, a whole write, and a write and a part.
    for (const std::uint64_t words : { std::uint64_t(1), RngOutput::kWordsPerWrite, RngOutput::kWordsPerWrite + 3 }) {
        SeededRandom random(42);
        SeededRandom expected(42);
        std::ostringstream out;
        ASSERT_TRUE(RngOutput::WriteRaw(random, words, out));
        const std::string bytes = out.str();
        ASSERT_EQ(bytes.size(), words * 8) << words;
        for (std::uint64_t word = 0; word < words; ++word) {
            std::uint64_t read = 0;
            // Going from the highest offset down puts byte 0 in the lowest bits whatever the
            // host's own byte order: bytes 01 02 followed by six zeros read as 0x0201. The uint8_t
            // cast keeps a char of 0x80 or above from being sign-extended over the bits already
            // gathered.
            for (int byte = 7; byte >= 0; --byte)
                read = (read << 8) | std::uint8_t(bytes[std::size_t(word * 8 + std::uint64_t(byte))]);
            ASSERT_EQ(read, expected.NextBits()) << "word " << word << " of " << words;
        }
        // Equal next words prove that both generators stand at the same place. Filling a whole
        // buffer for the last 3 words would leave this one ahead.
        EXPECT_EQ(random.NextBits(), expected.NextBits()) << "words were drawn and not written";
    }
}

TEST(RngOutput, OutcomesAreEachGamesDrawsAsTheMachineMakesThem)
{
    SeededRandom random(7);
    SeededRandom expected(7);
    std::ostringstream out;
    ASSERT_TRUE(RngOutput::WriteOutcomes(random, 500, out));
    std::istringstream lines(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, RngOutput::kOutcomesHeader);
    int games = 0;
    while (std::getline(lines, line)) {
        // The order matters: the game's draw comes first, then the card's suit, from one
        // generator. Swapping them, or one draw too many, would shift every later game.
        const GameDraw draw = GameDraw::From(expected);
        const int suit = DrawCardSuit(expected);
        std::istringstream fields(line);
        std::vector<int> values;
        for (int value = 0; fields >> value;)
            values.push_back(value);
        // Has to stop the test, since indexes 5 and 6 are read below.
        ASSERT_EQ(values.size(), 7u) << line;
        for (int reel = 0; reel < kReelCount; ++reel)
            EXPECT_EQ(values[std::size_t(reel)], draw.startStops[std::size_t(reel)]) << line;
        EXPECT_EQ(values[5], draw.rowOrder) << line;
        EXPECT_EQ(values[6], suit) << line;
        ++games;
    }
    // Without this count, output that ended after the header would pass, as the loop would never
    // run.
    EXPECT_EQ(games, 500);
}

TEST(RngOutput, AFailedWriteIsReported)
{
    SeededRandom random(1);
    std::ostringstream out;
    // The stream is already bad, so both writers must notice the failure and return false.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(RngOutput::WriteRaw(random, 10, out));
    EXPECT_FALSE(RngOutput::WriteOutcomes(random, 10, out));
}

TEST(RngCommandLine, TakesWhatToWriteAndHowMuch)
{
    struct Case {
        std::vector<std::string> arguments;
        RngOutputKind kind;
        std::uint64_t count;
    };
    // The second count is 2^64 - 1, the largest a uint64_t holds, so the whole range must parse.
    for (const Case& c : { Case { { "rng", "raw", "1" }, RngOutputKind::Raw, 1 },
             Case { { "rng", "raw", "18446744073709551615" }, RngOutputKind::Raw, 18446744073709551615u },
             Case { { "rng", "outcomes", "1000000" }, RngOutputKind::Outcomes, 1000000 } }) {
        const auto parsed = CommandLine::Parse(c.arguments, 2);
        // Parse returns either options or a message. The message is fetched only if the assertion
        // fails, when the variant does hold a string; fetching it on success would throw.
        ASSERT_TRUE(std::holds_alternative<CommandOptions>(parsed)) << std::get<std::string>(parsed);
        const auto& options = std::get<CommandOptions>(parsed);
        EXPECT_EQ(options.command, Command::Rng);
        EXPECT_EQ(options.rngOutput, c.kind);
        EXPECT_EQ(options.rngCount, c.count);
    }
    // Each refused with a one-line message: nothing to write, an unknown kind, no count or a bad
    // one, a count too many, a seed (the outcome generator takes none) or another command's option.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>> { { "rng" },
             { "rng", "words", "5" }, { "rng", "raw" }, { "rng", "raw", "0" }, { "rng", "outcomes", "-3" },
             { "rng", "raw", "5x" }, { "rng", "raw", "5", "6" }, { "rng", "raw", "5", "--seed", "1" },
             { "rng", "outcomes", "5", "--json" }, { "rng", "raw", "5", "--threads", "2" } }) {
        const auto parsed = CommandLine::Parse(arguments, 2);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace velmora::math
