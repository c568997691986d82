#!/usr/bin/env bash
# The code style check: every C++ file under src, tests, tools and bench must be laid out as
# .clang-format says (clang-format --dry-run -Werror). Names each file that differs, with the
# first lines clang-format would change, and fails if there is any.
# Usage: format_check.sh [<source dir>]     (default: the checkout this script is in)
set -euo pipefail

src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
if ! command -v clang-format >/dev/null; then
    echo "format_check: clang-format is not installed (Debian: apt-get install clang-format)" >&2
    exit 2
fi

# The check must be able to fail: a file laid out against the style is refused, the same file
# formatted passes.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
cp "$src/.clang-format" "$sample/"
printf 'int  Twice( int value ){return value*2;}\n' >"$sample/Bad.cpp"
if clang-format --dry-run -Werror --style=file "$sample/Bad.cpp" 2>/dev/null; then
    echo "format_check: a badly laid out sample file was accepted" >&2
    exit 1
fi
clang-format -i --style=file "$sample/Bad.cpp"
if ! clang-format --dry-run -Werror --style=file "$sample/Bad.cpp"; then
    echo "format_check: a file clang-format itself laid out was refused" >&2
    exit 1
fi

cd "$src"
mapfile -d '' files < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((${#files[@]} == 0)); then
    echo "format_check: no C++ files under $src" >&2
    exit 1
fi
bad=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run -Werror --style=file "$file" >/dev/null 2>&1; then
        bad+=("$file")
    fi
done
if ((${#bad[@]})); then
    echo "format_check: ${#bad[@]} of ${#files[@]} files differ from .clang-format (clang-format -i <file> lays one out):" >&2
    for file in "${bad[@]}"; do
        echo "  $file" >&2
        clang-format --dry-run -Werror --style=file "$file" 2>&1 | grep -m 3 'error:' | sed 's/^/    /' >&2 || true
    done
    exit 1
fi
echo "format_check: all ${#files[@]} C++ files under src, tests, tools and bench keep to .clang-format"
