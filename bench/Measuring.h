#pragma once
// What the benchmarks print beside their figures: the CPU time they used, which a busy machine
// does not stretch as it does the wall time, and the machine's load average.

#include <ctime>
#include <fstream>
#include <string>

namespace velmora::bench {

// Seconds of CPU on `clock`: CLOCK_PROCESS_CPUTIME_ID for every thread, CLOCK_THREAD_CPUTIME_ID
// for the calling one.
inline double CpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one.empty() ? "unknown" : one + " (1 min), " + five + " (5 min)";
}

} // namespace velmora::bench
