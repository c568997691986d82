#pragma once
// A progress bar on standard error for long runs: it appears only when the run has taken more
// than a second and standard error is a terminal, and it is wiped when the run ends.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace velmora::math {

class ProgressBar {
public:
    ProgressBar(const std::atomic<std::uint64_t>& done, std::uint64_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

private:
    void Watch();

    const std::atomic<std::uint64_t>& m_done;
    std::uint64_t m_total;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::thread m_watcher;
};

} // namespace velmora::math
