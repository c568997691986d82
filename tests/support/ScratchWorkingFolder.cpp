// Every test program works in an empty folder of its own, removed when it ends: a test that
// writes to a relative path (a settings folder it forgot to set, say) writes neither into the
// source tree nor into the build tree, whatever folder the program was started from.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace velmora::test {
namespace {

class ScratchWorkingFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder.emplace();
        m_startedIn = std::filesystem::current_path();
        std::filesystem::current_path(m_folder->Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_startedIn);
        m_folder.reset();
    }

private:
    std::optional<TempFolder> m_folder;
    std::filesystem::path m_startedIn;
};

// GoogleTest owns the environment and sets it up before the first test.
[[maybe_unused]] ::testing::Environment* const kScratchWorkingFolder
    = ::testing::AddGlobalTestEnvironment(new ScratchWorkingFolder);

} // namespace
} // namespace velmora::test
