#include "platform/Stderr.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

TEST(Stderr, EachMessageIsOneLineNamingTheGame)
{
    ::testing::internal::CaptureStderr();
    SayOnStderr("no audio device, playing without sound");
    SayOnStderr("");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "velmora: no audio device, playing without sound\nvelmora: \n");
}

// Two copies of the game sharing one log file: every line arrives whole, none cut by the other's.
TEST(Stderr, LinesOfTwoProcessesNeverMix)
{
    test::TempFolder folder;
    const std::string log = (folder.Path() / "stderr.log").string();
    constexpr int kLines = 300;
    std::vector<pid_t> children;
    for (const char mark : { 'a', 'b' }) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                ::_exit(1);
            const std::string text(2000, mark);
            for (int line = 0; line < kLines; ++line)
                SayOnStderr(text);
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const bool whole = line == "velmora: " + std::string(2000, 'a') || line == "velmora: " + std::string(2000, 'b');
        ASSERT_TRUE(whole) << "line " << lines << " begins " << line.substr(0, 40);
    }
    EXPECT_EQ(lines, 2 * kLines);
}

} // namespace
} // namespace velmora
