#!/usr/bin/env bash
# The headless programs link no SDL and no X11: every test program except test_sdlhost (the tests
# of the SDL host itself) and velmora-math must start on a machine without those libraries. The
# shared libraries each program loads, directly or through another library, are read with ldd.
# To show that the check can fail, the programs that do open a real window (test_sdlhost and the
# game) must be refused by it.
# Usage: headless_links.sh <source dir> <build dir>
set -euo pipefail

build=${2:?usage: headless_links.sh <source dir> <build dir>}

fail() {
    echo "headless_links: $*" >&2
    exit 1
}

command -v ldd >/dev/null || fail "ldd is missing (it comes with libc-bin)"

# Prints the SDL and X11 libraries that the program loads, one a line; fails when ldd cannot read it.
windowing_libraries() {
    local listing
    listing=$(ldd "$1" 2>&1) || fail "ldd cannot read $1: $listing"
    awk '{ print $1 }' <<<"$listing" | grep -E '^lib(SDL2|X11|Xext)[-_.]' || true
}

# Every test program the build defines, from the files CTest reads its tests from.
programs=()
for include in "$build"/tests/test_*"[1]_include.cmake"; do
    [ -e "$include" ] || continue
    name=$(basename "$include")
    name=${name%"[1]_include.cmake"}
    [ "$name" = test_sdlhost ] && continue
    programs+=("$build/tests/$name")
done
((${#programs[@]} > 0)) || fail "no test programs are defined under $build/tests (configure with tests on)"
programs+=("$build/velmora-math")

# The samples first: a program that links the SDL host must be seen to.
for sample in "$build/tests/test_sdlhost" "$build/velmora"; do
    [ -x "$sample" ] || fail "$sample is not built (the check proves itself on it)"
    found=$(windowing_libraries "$sample")
    grep -q '^libSDL2' <<<"$found" || fail "the check finds no SDL library in $sample, which opens an SDL window"
    grep -q '^libX11' <<<"$found" || fail "the check finds no X11 library in $sample, which asks the X server"
done

offenders=0
for program in "${programs[@]}"; do
    [ -x "$program" ] || fail "$program is not built"
    found=$(windowing_libraries "$program")
    if [ -n "$found" ]; then
        echo "headless_links: $(basename "$program") links $(tr '\n' ' ' <<<"$found")" >&2
        offenders=$((offenders + 1))
    fi
done
((offenders == 0)) || fail "$offenders headless program(s) link SDL or X11; only the SDL host (velmora_sdlhost) may"
echo "headless_links: ${#programs[@]} headless programs link no SDL or X11; test_sdlhost and velmora do, as they must"
