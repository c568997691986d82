/*
 * Draws progress from a second thread that polls an atomic counter held by reference. The
 * constructor starts that thread only on a terminal; the destructor sets the finish flag under the
 * mutex, wakes the thread and joins it, so the counter must outlive this object.
 */
#include "ProgressBar.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace velmora::math {

ProgressBar::ProgressBar(const std::atomic<std::uint64_t>& done, std::uint64_t total) : m_done(done), m_total(total)
{
    if (isatty(STDERR_FILENO))
        m_watcher = std::thread([this] { Watch(); });
}

ProgressBar::~ProgressBar()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
}

void ProgressBar::Watch()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool shown = false;
    std::unique_lock lock(m_mutex);
    // The timed wait is both the 100 ms tick and the stop signal: it ends as soon as m_finished is
    // true, so a short run is not held up.
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished; })) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds < 1.0)
            continue;
        const std::uint64_t done = m_done.load(std::memory_order_relaxed);
        // With 50 of 200 done the share is 0.25, or 10 of 40 marks; a zero total counts as full.
        const double share = m_total ? double(done) / double(m_total) : 1.0;
        constexpr int kWidth = 40;
        const int filled = int(share * kWidth);
        std::string bar(std::size_t(filled), '#');
        bar.append(std::size_t(kWidth - filled), '.');
        std::fprintf(
            stderr, "\r[%s] %5.1f%%  %.1f million games/s ", bar.c_str(), 100.0 * share, double(done) / seconds / 1e6);
        std::fflush(stderr);
        shown = true;
    }
    if (shown) {
        std::fprintf(stderr, "\r%*s\r", 80, "");
        std::fflush(stderr);
    }
}

} // namespace velmora::math
