#!/usr/bin/env bash
# The code style check: every C++ file under src, tests, tools and bench must be laid out as
# .clang-format says (clang-format --dry-run -Werror). One clang-format process reads all the
# files (starting one per file took ten times as long); the files it names are listed with the
# first lines it would change, and the check fails if there is any.
# Usage: format_check.sh [<source dir>]     (default: the checkout this script is in)
set -euo pipefail

src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
if ! command -v clang-format >/dev/null; then
    echo "format_check: clang-format is not installed (Debian: apt-get install clang-format)" >&2
    exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
report="$scratch/report"

# Runs one clang-format over the files given and sets `differing` to the files it names, in the
# order it names them. Anything else that makes clang-format fail (a file it cannot read, a bad
# .clang-format) ends the check with clang-format's own words.
check_layout() {
    differing=()
    if clang-format --dry-run -Werror --style=file "$@" >/dev/null 2>"$report"; then
        return 0
    fi
    mapfile -t differing < <(sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' \
        "$report" | awk '!seen[$0]++')
    if ((${#differing[@]} == 0)); then
        echo "format_check: clang-format failed without naming a file that differs:" >&2
        head -20 "$report" >&2
        exit 1
    fi
}

# The check must be able to fail: among well laid out files, the one laid out against the style
# is named, and only that one; once formatted, it passes.
cp "$src/.clang-format" "$scratch/"
printf 'int Twice(int value) { return value * 2; }\n' >"$scratch/Good.cpp"
printf 'int  Twice( int value ){return value*2;}\n' >"$scratch/Bad.cpp"
cp "$scratch/Good.cpp" "$scratch/AlsoGood.h"
check_layout "$scratch/Good.cpp" "$scratch/Bad.cpp" "$scratch/AlsoGood.h"
if [ "${differing[*]:-}" != "$scratch/Bad.cpp" ]; then
    echo "format_check: the sample should name only Bad.cpp, it named: ${differing[*]:-nothing}" >&2
    exit 1
fi
clang-format -i --style=file "$scratch/Bad.cpp"
check_layout "$scratch/Good.cpp" "$scratch/Bad.cpp"
if ((${#differing[@]})); then
    echo "format_check: a file clang-format itself laid out was refused" >&2
    exit 1
fi

cd "$src"
mapfile -d '' files < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((${#files[@]} == 0)); then
    echo "format_check: no C++ files under $src" >&2
    exit 1
fi
check_layout "${files[@]}"
if ((${#differing[@]})); then
    echo "format_check: ${#differing[@]} of ${#files[@]} files differ from .clang-format (clang-format -i <file> lays one out):" >&2
    for file in "${differing[@]}"; do
        echo "  $file" >&2
        awk -v prefix="$file:" 'index($0, prefix) == 1 && / error: / && ++shown <= 3 { print "    " $0 }' "$report" >&2
    done
    exit 1
fi
echo "format_check: all ${#files[@]} C++ files under src, tests, tools and bench keep to .clang-format"
