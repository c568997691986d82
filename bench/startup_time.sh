#!/usr/bin/env bash
# Time from process start to the first frame of the main window on screen (the 125 reel-stop
# picture copies are made before it), and to the first frame with the reels drawn (the repaint
# the first paint asks for, 20 ms later), for the real game under Xvfb. Runs the game several
# times and prints each run and the median, with the processor time and page faults of the
# process up to the first frame (on a machine busy with other work these compare better).
# Usage: bench/startup_time.sh [build-folder] [runs]   (defaults: build/, where ./setup.sh builds; 7)
# VELMORA_BENCH_SCREEN sets the Xvfb screen (default 800x600), e.g. 1920x1080.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/game_session.sh"
runs="${2:-7}"
begin_game_session "$here" "${1:-$here/build}/velmora"
screen="${VELMORA_BENCH_SCREEN:-800x600}"
start_xvfb "$screen" || fail "Xvfb did not start"

first=()
reels=()
cpus=()
for run in $(seq "$runs"); do
    out="$work/run$run.out"
    start=$(date +%s%N)
    start_game "run$run"
    reels_drawn "run$run" 100 || true # a run that draws nothing is named below
    stop_game
    f=$(awk '/^first-frame/ { print $3 }' "$out")
    r=$(awk '/^reels-drawn/ { print $3 }' "$out")
    [ -n "$f" ] && [ -n "$r" ] || fail "run $run: no frame reported: $(cat "$work/run$run.err")"
    fm=$(( (f - start) / 1000000 ))
    rm_=$(( (r - start) / 1000000 ))
    first+=("$fm")
    reels+=("$rm_")
    cpu=$(awk '/^first-frame/ { print $7 }' "$out")
    cpus+=("${cpu%.*}")
    echo "run $run: first frame ${fm} ms, reels drawn ${rm_} ms (in the game: $(awk '/^first-frame/ { print $5 }' "$out") ms after main; processor time to the first frame ${cpu} ms, $(awk '/^first-frame/ { print $9 }' "$out") page faults)"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
echo "median: first frame $(median "${first[@]}") ms, reels drawn $(median "${reels[@]}") ms (target: at most 150 ms at 800 x 600, 200 ms at 1920 x 1080), processor time to the first frame $(median "${cpus[@]}") ms"
echo "screen: $screen, load average: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
