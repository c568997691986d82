#!/usr/bin/env bash
# Peak resident memory of the real game under Xvfb over 20 games: credits added through the
# operator menu, 9 lines, then autoplay until the games counter reads 20. Prints the peak
# (VmHWM) and the resident size at the end.
# Usage: bench/memory_20_games.sh [build-folder]   (default: build/, where ./setup.sh builds)
# VELMORA_BENCH_SCREEN sets the Xvfb screen (default 800x600), e.g. 1920x1080.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/xvfb.sh"
build="${1:-$here/build}"
bin="$build/velmora"
[ -x "$bin" ] || { echo "no game binary at $bin" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

screen="${VELMORA_BENCH_SCREEN:-800x600}"
start_xvfb "$screen" || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy VELMORA_ASSETS="$here/assets"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" VELMORA_REPORT_STARTUP=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$bin" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
for _ in $(seq 200); do grep -q reels-drawn "$work/game.out" 2>/dev/null && break; sleep 0.05; done
# Clicks at a point of the 800 x 600 game area, which the game scales uniformly and centres.
click() {
    local x y
    read -r x y < <(awk -v s="$screen" -v x="$1" -v y="$2" 'BEGIN {
        split(s, d, "x"); k = d[1] / 800; if (d[2] / 600 < k) k = d[2] / 600
        printf "%d %d\n", (d[1] - 800 * k) / 2 + x * k, (d[2] - 600 * k) / 2 + y * k }')
    xdotool mousemove --sync "$x" "$y"; sleep 0.1; xdotool click 1; sleep 0.4
}
click 668 56  # Menu
click 342 325 # Add Credits (1000)
click 442 385 # Exit
click 600 520 # 9 lines
click 758 16  # AutoPlay
games_ini="$XDG_CONFIG_HOME/velmora/Games.ini"
rss_after_start=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")
for _ in $(seq 1800); do
    grep -q "^GamesPlayed= 20$" "$games_ini" 2>/dev/null && break
    sleep 0.1
done
grep -q "^GamesPlayed= 20$" "$games_ini" || { echo "20 games were not played: $(cat "$games_ini")" >&2; exit 1; }
sleep 3 # the 20th game to its end
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$game_pid/status")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")
click 758 16 # AutoPlay off
echo "resident after start-up: $((rss_after_start / 1024)) MB"
echo "peak resident over 20 games (VmHWM): $((peak / 1024)) MB (${peak} kB; target: at most 80 MB)"
echo "resident after 20 games: $((rss / 1024)) MB"
echo "screen: $screen"
