#!/bin/bash
# Statistical tests of the game's outcome generator, as a lab runs them:
#   1. dieharder (Debian's package: apt-get install -y dieharder) on the raw 64-bit words that
#      `velmora-math rng raw` writes, read by dieharder as a raw binary stream (-g 200), one test
#      at a time with its default sample sizes;
#   2. chi-square tests on the games that `velmora-math rng outcomes` writes (bench/rng_chisquare.py):
#      each reel's stops, pairs of stops, the row orders and the cards.
# Every p-value is printed with its verdict, and at the end one line per part.
#
#   bench/rng_battery.sh [build-folder] [--quick]
#
# The build folder defaults to build/. --quick runs each dieharder test with 10 p-samples instead
# of its default (a check of the script, not a result), and 10^6 games instead of 10^7.
# Verdicts follow dieharder's: a p-value below 0.005 or above 0.995 is WEAK, below 10^-6 or above
# 1 - 10^-6 FAILED. With some 90 p-values, about one in a hundred is WEAK by chance alone; the
# battery fails only on a FAILED.
#
# The dieharder subset (about 30 minutes on one core, the words coming at about 30 MB/s): every test
# of `dieharder -a` at its default sizes, in the variants -a runs, except
#   - diehard_sums (dieharder marks it "Do Not Use": its p-values are not uniform for a good generator);
#   - rgb_lagged_sum at most lags: -a runs lags 0..32, whose data grows with the lag (some 220 GB
#     in all, hours at this generator's speed); lags 0..7 and 31 are kept.
set -u -o pipefail

build=build
quick=0
for argument in "$@"; do
    case "$argument" in
    --quick) quick=1 ;;
    -h | --help)
        sed -n '2,/^set -u/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) build=$argument ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/velmora-math"
if [ ! -x "$tool" ]; then
    echo "rng_battery: $tool not found: build velmora-math first (cmake --build $build --target velmora-math)" >&2
    exit 2
fi
if ! command -v dieharder > /dev/null; then
    echo "rng_battery: dieharder is not installed: apt-get install -y dieharder (as root)" >&2
    exit 2
fi

# Test number, and after a colon the -n values it runs with, one run each (none: its default).
tests=(
    0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 16 17 100 101 102
    "200:1 2 3 4 5 6 7 8 9 10 11 12" "201:2 3 4 5" "202:2 3 4 5" "203:0 1 2 3 4 5 6 7 31" 204
    205 206 207 208 209
)
psamples=()
[ "$quick" = 1 ] && psamples=(-p 10)
games=10000000
[ "$quick" = 1 ] && games=1000000

echo "rng_battery: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "generator: $("$tool" --version), rng raw (getrandom, the game's SystemRandom)"
echo "dieharder: $(dieharder -l 2>/dev/null | sed -n 2p | tr -s ' #' ' ' | sed 's/^ //')"
echo
printf '%-22s %5s %10s %8s %12s  %-7s %s\n' test ntup tsamples psamples p-value verdict seconds
started=$(date +%s)
weak=0
failed=0
count=0
for entry in "${tests[@]}"; do
    number=${entry%%:*}
    variants=("")
    [[ $entry == *:* ]] && read -r -a variants <<< "${entry#*:}"
    for variant in "${variants[@]}"; do
        options=(-g 200 -d "$number" "${psamples[@]}")
        [ -n "$variant" ] && options+=(-n "$variant")
        # The tool's output is endless for dieharder's purpose: it stops reading when done, and
        # the tool ends on the closed pipe.
        run_started=$(date +%s)
        lines=$("$tool" rng raw 1000000000000 2> /dev/null | dieharder "${options[@]}" 2>&1 \
            | grep -E '^ *[a-z_0-9]+\|' | grep -v -e 'test_name' -e 'stdin_input_raw')
        if [ -z "$lines" ]; then
            echo "rng_battery: dieharder -d $number ${variant:+-n $variant} gave no result" >&2
            failed=$((failed + 1))
            continue
        fi
        seconds=$(($(date +%s) - run_started))
        while IFS='|' read -r name ntup tsamples ps pvalue assessment; do
            verdict=$(echo "$assessment" | tr -d ' ')
            count=$((count + 1))
            [ "$verdict" = WEAK ] && weak=$((weak + 1))
            [ "$verdict" = FAILED ] && failed=$((failed + 1))
            printf '%-22s %5s %10s %8s %12s  %-7s %s\n' "$(echo $name)" $ntup $tsamples $ps $pvalue "$verdict" \
                "$seconds"
        done <<< "$lines"
    done
done
ended=$(date +%s)
echo
echo "dieharder: $count p-values, $weak WEAK, $failed FAILED; wall $((ended - started)) s; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
dieharder_verdict=PASSED
[ "$failed" -gt 0 ] && dieharder_verdict=FAILED
echo "dieharder verdict: $dieharder_verdict"
echo

echo "chi-square on $games games of rng outcomes:"
"$tool" rng outcomes "$games" | python3 "$here/rng_chisquare.py"
chi_status=$?
echo
echo "rng_battery: wall $(($(date +%s) - started)) s in all; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$dieharder_verdict" = PASSED ] && [ "$chi_status" = 0 ]; then
    echo "rng_battery verdict: PASSED"
    exit 0
fi
echo "rng_battery verdict: FAILED"
exit 1
