#!/usr/bin/env bash
# Runs bench/poll_cpu under Xvfb and prints its figures: the CPU used by a loop polling around
# DoEvents() (target: under 10 % of one core), by the idle event loop, and how late the host
# wakes up for its deadlines. Builds it in build/ unless a binary is given.
# Usage: bench/measure_poll_cpu.sh [path/to/poll_cpu]
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:-}
if [[ -z "$binary" ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target poll_cpu -j2 >/dev/null
    binary=build/poll_cpu
fi
command -v xvfb-run >/dev/null || { echo "measure_poll_cpu: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }

echo "poll_cpu under Xvfb 1024x768, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1024x768x24" "$binary"
