#!/usr/bin/env bash
# The static checks: run-clang-tidy with the checks of .clang-tidy over every source file under
# src/ in the build's compile database (headers of src, tests, tools and bench through
# .clang-tidy's header filter). Any finding fails the check; each is printed once. A one-file
# sample shows first that a finding is reported.
# Usage: tidy_check.sh <source dir> <build dir>    (the build dir must hold compile_commands.json,
#        which CMake writes there: CMAKE_EXPORT_COMPILE_COMMANDS is on)
set -euo pipefail

src=${1:?usage: tidy_check.sh <source dir> <build dir>}
build=${2:?usage: tidy_check.sh <source dir> <build dir>}
src=$(cd "$src" && pwd)
build=$(cd "$build" && pwd)
for tool in clang-tidy run-clang-tidy; do
    if ! command -v "$tool" >/dev/null; then
        echo "tidy_check: $tool is not installed (Debian: apt-get install clang-tidy)" >&2
        exit 2
    fi
done
if [[ ! -f $build/compile_commands.json ]]; then
    echo "tidy_check: no compile_commands.json in $build: configure it with CMake first" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The findings in clang-tidy's output, one a line: a finding is a "file:line:col: warning|error:
# ..." line; the same header finding comes from every file that includes it, so each is counted
# once. run-clang-tidy colours clang-tidy's output even into a file, and exits 0 after findings:
# the colour codes are taken out before the findings are read.
findings_in() {
    sed -E $'s/\x1b\\[[0-9;]*m//g' "$1" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true
}

# The check must be able to fail: with .clang-tidy's checks, a one-file sample with a function
# named against the scheme is reported, and the same sample named as the scheme says is not.
sample() {
    printf 'namespace sample {\nint %s(int value) { return value * 2; }\n} // namespace sample\n' "$1" >"$work/Sample.cpp"
    clang-tidy --quiet --config-file="$src/.clang-tidy" "$work/Sample.cpp" -- -std=c++20 >"$work/sample.log" 2>&1 || true
    findings_in "$work/sample.log"
}
reported=$(sample twice_value)
if [[ $reported != *"invalid case style for function 'twice_value' [readability-identifier-naming]"* ]]; then
    echo "tidy_check: a sample function named against the scheme was not reported; clang-tidy said:" >&2
    cat "$work/sample.log" >&2
    exit 1
fi
if [[ -n $(sample TwiceValue) ]]; then
    echo "tidy_check: a sample named as the scheme says was reported; clang-tidy said:" >&2
    cat "$work/sample.log" >&2
    exit 1
fi

log=$work/tidy.log
status=0
# Only the files of src/ from the database; -quiet leaves out the counts of suppressed warnings.
(cd "$src" && run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$src/src/") >"$log" 2>&1 || status=$?

mapfile -t findings < <(findings_in "$log")
if ((${#findings[@]})) || ((status != 0)); then
    printf '%s\n' "${findings[@]}" >&2
    if ((${#findings[@]} == 0)); then
        echo "tidy_check: run-clang-tidy failed (exit $status) without a finding; its output:" >&2
        tail -n 40 "$log" >&2
    fi
    echo "tidy_check: ${#findings[@]} findings in src/ (checks in .clang-tidy)" >&2
    exit 1
fi
echo "tidy_check: no clang-tidy finding in src/"
