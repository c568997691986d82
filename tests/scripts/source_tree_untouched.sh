#!/usr/bin/env bash
# The test suite leaves the source tree as it found it. ctest runs this first ("before": the
# files of the checkout that git neither tracks nor ignores are listed) and last ("after": any
# such file that was not there before fails the check, named). A checkout without git, or a
# source tree that is not a git checkout, is skipped (status 77).
# Usage: source_tree_untouched.sh before|after <source dir> <list file>
set -euo pipefail

step=${1:?before or after}
src=${2:?source dir}
list=${3:?list file}

if ! command -v git >/dev/null || ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "source_tree_untouched: $src is not a git checkout; nothing to compare"
    exit 77
fi

# The untracked files, one a line, sorted; build folders and the like are ignored by .gitignore.
untracked() { git -C "$src" ls-files --others --exclude-standard | LC_ALL=C sort; }

case "$step" in
before)
    mkdir -p "$(dirname "$list")"
    untracked >"$list"
    echo "source_tree_untouched: $(wc -l <"$list") untracked files in $src before the tests"
    ;;
after)
    [ -f "$list" ] || { echo "source_tree_untouched: no list from before the tests ($list)" >&2; exit 1; }
    new=$(LC_ALL=C comm -13 "$list" <(untracked))
    if [ -n "$new" ]; then
        echo "source_tree_untouched: the tests left files in the source tree $src:" >&2
        sed 's/^/  /' <<<"$new" >&2
        exit 1
    fi
    echo "source_tree_untouched: no new file in $src"
    ;;
*)
    echo "usage: source_tree_untouched.sh before|after <source dir> <list file>" >&2
    exit 2
    ;;
esac
