#!/usr/bin/env bash
# The static checks: run-clang-tidy with the checks of .clang-tidy over every source file under
# src/ in the build's compile database (headers of src, tests, tools and bench through
# .clang-tidy's header filter). Any finding fails the check; each is printed once.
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

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Only the files of src/ from the database; -quiet leaves out the counts of suppressed warnings.
(cd "$src" && run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$src/src/") >"$log" 2>&1 || status=$?

# A finding is a "file:line:col: warning|error: ..." line; the same header finding comes from
# every file that includes it, so each is counted once.
# run-clang-tidy colours clang-tidy's output even into a file, and exits 0 after findings: the
# colour codes are taken out before the findings are read.
mapfile -t findings < <(sed -E $'s/\x1b\\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u)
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
