#!/usr/bin/env bash
# Runs the spin timing measurement on the real SDL host under a virtual X display (Xvfb) and
# prints its figures, the X server's own CPU included.
# Usage: bench/measure_spin.sh [build-folder] [--no-present]   (default: build/, where ./setup.sh builds)
# VELMORA_BENCH_SCREEN sets the Xvfb screen (default 1024x768), e.g. 1920x1080 or 2560x1440.
# SDL's own variables pass through: SDL_RENDER_DRIVER=opengl measures the OpenGL renderer even
# where it is emulated on the processor; SDL_RENDER_DRIVER=software the window's memory.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
shift || true
cmake --build "$build" --target spin_timing -j2 >/dev/null
command -v Xvfb >/dev/null || { echo "measure_spin: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

source "$here/scripts/xvfb.sh"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
screen="${VELMORA_BENCH_SCREEN:-1024x768}"
start_xvfb "$screen" || { echo "measure_spin: Xvfb did not start" >&2; exit 1; }
echo "spin timing under Xvfb $screen, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
SPIN_TIMING_SERVER_PID="$xvfb_pid" "$build/spin_timing" "$@"
