#!/usr/bin/env bash
# Runs the spin timing measurement on the real SDL host under a virtual X display and prints
# its figures. Usage: bench/measure_spin.sh [build-folder] [--no-present]   (default: build-reels)
# SDL's own variables pass through, e.g. SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-reels}"
shift || true
cmake --build "$build" --target spin_timing -j2 >/dev/null
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/spin_timing" "$@"
