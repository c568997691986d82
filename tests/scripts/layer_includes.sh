#!/usr/bin/env bash
# Every #include "folder/File.h" in src/ and tools/velmora-math points down the layers:
#
#   app  ->  doubleup, operator  ->  game, reelview  ->  platform (sdlhost above it)  ->  assets  ->  paytable
#
# A folder may include itself and the folders listed for it in MAY_INCLUDE below; anything else
# fails, unless the exact line is one of the CURRENT_EXCEPTIONS (upward includes the game still
# has, to be removed as the cycles are taken apart). An exception whose include is gone also fails,
# so the list only ever shrinks. Includes in <angle brackets> (system, SDL, GoogleTest) and
# includes without a folder (beside the file) are not layer includes and are not checked here.
# Usage: layer_includes.sh <source dir> [<build dir>]
set -euo pipefail

src=${1:?usage: layer_includes.sh <source dir> [<build dir>]}

# Folder -> the folders (or single headers) it may include besides itself.
declare -A MAY_INCLUDE=(
    [paytable]=""
    [assets]="paytable"
    [platform]="assets"
    [sdlhost]="platform assets"
    [game]="platform paytable assets"
    [reelview]="platform paytable assets"
    [doubleup]="game reelview platform paytable assets"
    [operator]="game reelview platform paytable assets"
    [app]="doubleup operator game reelview sdlhost platform paytable assets"
    # The analysis tool uses the pure pay math and the toolkit's seeded generator; for `rng` the
    # game's outcome generator and draws; its program also runs the audit.
    [velmora-math]="paytable platform game audit/AuditCommand.h"
    # The audit holds a machine's records (the game's) against the analysis of its tables.
    [audit]="game platform paytable assets"
)

# Upward includes the game has today: "file | included header | why it is still there".
# Delete a line when its include goes; add none.
CURRENT_EXCEPTIONS=()

# Sets `layer` to the layer a source file belongs to, from its path under the source root;
# empty if none.
layer_of_file() {
    local path=$1
    case $path in
    tools/velmora-math/audit/*) layer=audit ;;
    tools/velmora-math/*) layer=velmora-math ;;
    src/*/*)
        path=${path#src/}
        layer=${path%%/*}
        ;;
    *) layer="" ;;
    esac
}

# Sets `layer` to the layer an included "folder/File.h" belongs to; "local" for a bare "File.h".
layer_of_include() {
    case $1 in
    audit/*) layer=audit ;;
    */*) layer=${1%%/*} ;;
    *) layer=local ;;
    esac
}

# Removes the blanks around a field of an exception line.
trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    trimmed=${text%"${text##*[![:space:]]}"}
}

# check_tree <root> <exceptions: yes|no>
# Prints one line per include against the layers and returns 1 if there was any.
check_tree() {
    local root=$1 use_exceptions=$2
    local -A excepted=() seen=()
    local entry file header
    if [[ $use_exceptions == yes ]]; then
        for entry in "${CURRENT_EXCEPTIONS[@]}"; do
            IFS='|' read -r file header _ <<<"$entry"
            trim "$file"
            file=$trimmed
            trim "$header"
            header=$trimmed
            excepted["$file|$header"]=1
        done
    fi

    local bad=0 checked=0 path line number text from to allowed ok layer trimmed
    local include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
    while IFS= read -r -d '' path; do
        layer_of_file "$path"
        from=$layer
        checked=$((checked + 1))
        if [[ -z $from || ! -v MAY_INCLUDE[$from] ]]; then
            echo "$path: the folder is not in the layer table of layer_includes.sh; add it with the folders it may include"
            bad=1
            continue
        fi
        while IFS= read -r line; do
            number=${line%%:*}
            text=${line#*:}
            [[ $text =~ $include_line ]] || continue
            header=${BASH_REMATCH[1]}
            layer_of_include "$header"
            to=$layer
            [[ $to == local || $to == "$from" ]] && continue
            ok=0
            for allowed in ${MAY_INCLUDE[$from]}; do
                if [[ $allowed == "$to" || $allowed == "$header" ]]; then
                    ok=1
                    break
                fi
            done
            if ((!ok)) && [[ -v excepted["$path|$header"] ]]; then
                ok=1
                seen["$path|$header"]=1
            fi
            if ((!ok)); then
                if [[ ! -v MAY_INCLUDE[$to] ]]; then
                    echo "$path:$number: $header is in no known folder"
                else
                    echo "$path:$number: $from may not include $header ($to is not below $from)"
                fi
                bad=1
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$path" || true)
    done < <(cd "$root" && find src tools/velmora-math -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -print0 2>/dev/null | sort -z)

    if [[ $use_exceptions == yes ]]; then
        for entry in "${!excepted[@]}"; do
            if [[ ! -v seen[$entry] ]]; then
                echo "${entry%%|*}: no longer includes ${entry#*|}; delete it from CURRENT_EXCEPTIONS"
                bad=1
            fi
        done
    fi
    if ((checked == 0)); then
        echo "no source files under $root"
        bad=1
    fi
    return $bad
}

# The check must be able to fail: a small tree with one include against the layers, and the
# same tree without it.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/src/platform" "$sample/src/game" "$sample/src/reelview" "$sample/src/paytable" "$sample/src/assets"
printf '#include "assets/AssetNames.h"\n#include "platform/Surface.h"\n#include <vector>\n' >"$sample/src/game/Machine.cpp"
printf '#include "paytable/PayMath.h"\n#include "Local.h"\n' >"$sample/src/reelview/WinLines.cpp"
printf '#pragma once\n' >"$sample/src/paytable/PayMath.h"
printf '#pragma once\n' >"$sample/src/assets/AssetNames.h"
printf '#include "platform/Surface.h"\n// #include "game/Machine.h" in a comment\n' >"$sample/src/platform/Surface.cpp"
if ! out=$(check_tree "$sample" no); then
    echo "layer_includes: a tree that keeps to the layers was refused:" >&2
    echo "$out" >&2
    exit 1
fi
printf '  #  include "game/Machine.h"\n' >>"$sample/src/platform/Surface.cpp"
printf '#include "reelview/WinLines.h"\n' >"$sample/src/paytable/PayMath.cpp"
if out=$(check_tree "$sample" no); then
    echo "layer_includes: the check accepts platform -> game and paytable -> reelview in a sample tree" >&2
    exit 1
fi
for expected in "src/platform/Surface.cpp:3: platform may not include game/Machine.h" \
    "src/paytable/PayMath.cpp:1: paytable may not include reelview/WinLines.h"; do
    if ! grep -qF "$expected" <<<"$out"; then
        echo "layer_includes: the sample's bad include was not named as expected ($expected):" >&2
        echo "$out" >&2
        exit 1
    fi
done

if ! out=$(check_tree "$src" yes); then
    echo "layer_includes: includes against the layers (see the table in tests/scripts/layer_includes.sh):" >&2
    echo "$out" >&2
    exit 1
fi
echo "layer_includes: every include in src and tools/velmora-math keeps to the layers" \
    "(${#CURRENT_EXCEPTIONS[@]} known exceptions left)"
