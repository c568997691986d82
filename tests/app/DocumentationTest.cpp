// What the README, the manual page and the software-centre description promise about scatters,
// free games and the double-up is what the game does: the pay table's free games per trigger
// (none), and no double-up for a game whose reels show three or more scatter symbols.

#include "paytable/PayMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora {
namespace {

// The file's text in lower case, with man-page escapes and line breaks read as the reader sees them.
std::string ReadAsItReads(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    std::string read = text.str();
    for (std::size_t at; (at = read.find("\\-")) != std::string::npos;)
        read.replace(at, 2, "-");
    std::replace(read.begin(), read.end(), '\n', ' ');
    std::transform(read.begin(), read.end(), read.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Markup and runs of blanks do not change what a sentence says.
    std::string plain;
    for (char c : read) {
        if (c == '*' || c == '`')
            continue;
        if (c == ' ' && !plain.empty() && plain.back() == ' ')
            continue;
        plain += c;
    }
    return plain;
}

TEST(Documentation, SaysTheGameHasNoFreeGamesAndNoDoubleUpAfterThreeScatters)
{
    ASSERT_EQ(kFreeGamesAwarded, 0) << "the game awards free games now: say what they are in the documents below";
    const std::filesystem::path source = VELMORA_SOURCE_DIR;
    for (const char* document :
        { "README.md", "packaging/velmora.6.in", "packaging/org.velmora.Velmora.metainfo.xml.in" }) {
        SCOPED_TRACE(document);
        const std::string text = ReadAsItReads(source / document);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find("no free games"), std::string::npos) << "says there are none";
        EXPECT_EQ(text.find("free games, autoplay"), std::string::npos) << "lists free games among what the game has";
        EXPECT_EQ(text.find("after every win"), std::string::npos) << "promises the double-up after every win";
        EXPECT_NE(text.find("three or more scatter"), std::string::npos);
        EXPECT_NE(text.find("not offered the double-up"), std::string::npos);
    }
}

} // namespace
} // namespace velmora
