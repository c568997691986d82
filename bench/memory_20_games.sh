#!/usr/bin/env bash
# Peak resident memory of the real game under Xvfb over 20 games: credits added through the
# operator menu, 9 lines, one game with the bet button, then autoplay until the games counter
# reads 20. Prints the peak
# (VmHWM) and the resident size at the end.
# Usage: bench/memory_20_games.sh [build-folder]   (default: build/, where ./setup.sh builds)
# VELMORA_BENCH_SCREEN sets the Xvfb screen (default 800x600), e.g. 1920x1080.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/game_session.sh"
begin_game_session "$here" "${1:-$here/build}/velmora"
screen="${VELMORA_BENCH_SCREEN:-800x600}"
start_xvfb "$screen" || fail "Xvfb did not start"

start_game game
reels_drawn game 100 || fail "the game did not draw its reels: $(cat "$work/game.err")"
rss_after_start=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")
# Clicks at a point of the 800 x 600 game area, which the game scales uniformly and centres.
click_scaled() {
    local x y
    read -r x y < <(awk -v s="$screen" -v x="$1" -v y="$2" 'BEGIN {
        split(s, d, "x"); k = d[1] / 800; if (d[2] / 600 < k) k = d[2] / 600
        printf "%d %d\n", (d[1] - 800 * k) / 2 + x * k, (d[2] - 600 * k) / 2 + y * k }')
    click "$x" "$y"
}
play_first_game click_scaled # 1000 credits through the menu, 9 lines, one game
click_scaled 758 16          # AutoPlay
for _ in $(seq 1800); do
    grep -q "^GamesPlayed= 20$" "$games_ini" 2>/dev/null && break
    sleep 0.1
done
grep -q "^GamesPlayed= 20$" "$games_ini" || fail "20 games were not played: $(cat "$games_ini")"
sleep 3 # the 20th game to its end
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$game_pid/status")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")
click_scaled 758 16 # AutoPlay off
echo "resident after start-up: $((rss_after_start / 1024)) MB"
echo "peak resident over 20 games (VmHWM): $((peak / 1024)) MB (${peak} kB; target: at most 80 MB)"
echo "resident after 20 games: $((rss / 1024)) MB"
echo "screen: $screen"
