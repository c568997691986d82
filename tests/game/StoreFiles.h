#pragma once
// Readers for what the settings store holds on disk, for the tests of the machine's records and
// of everything above them: a file's text, the copies set aside for damaged values, a meter as
// written, and work run in several processes at once against one folder.

#include "game/PersistentSettings.h"
#include "platform/FileSettingsStore.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

inline std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The copies set aside for damaged values of `application`, oldest name first.
inline std::vector<std::filesystem::path> DamagedCopies(const FileSettingsStore& store, const std::string& application)
{
    const std::string prefix = store.FileFor(application).filename().string() + ".damaged-";
    std::vector<std::filesystem::path> copies;
    if (!std::filesystem::exists(store.Folder()))
        return copies;
    for (const auto& entry : std::filesystem::directory_iterator(store.Folder())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Runs `work` in `processes` forked processes at once; whether every one of them finished.
inline bool RunInProcessesAtOnce(int processes, const std::function<void()>& work)
{
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        if (child < 0)
            break;
        if (child == 0) {
            work();
            _exit(0);
        }
        children.push_back(child);
    }
    bool finished = int(children.size()) == processes;
    for (const pid_t child : children) {
        int status = 0;
        finished = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && finished;
    }
    return finished;
}

inline constexpr const char* kMissing = "<missing>";

inline std::string MeterText(const SettingsStore& store, const char* key)
{
    return store.Read(kMeterApplication, kMeterSection, key, kMissing);
}

} // namespace velmora::test
