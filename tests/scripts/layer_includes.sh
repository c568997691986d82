#!/usr/bin/env bash
# The layers, as the folders and the CMake targets both show them:
#
#   app  ->  doubleup, operator  ->  game, reelview  ->  assets, platform  ->  paytable
#
# (sdlhost, the real host, sits on platform; the program velmora puts app and sdlhost together.)
#
# 1. Every #include "folder/File.h" points down: a layer includes itself and the layers listed for
#    it in MAY_INCLUDE, nothing else. Includes in <angle brackets> (system, SDL, GoogleTest) are
#    not layer includes; a bare "File.h" is the file's own layer.
# 2. The link graph equals the include graph: each target of CMakeLists.txt (a layer's library or
#    a program) links exactly the layers its files include, PRIVATE, passing none on. The targets
#    come from <build dir>/layer-links.txt, which CMake writes from the targets as it holds them.
# 3. Every folder of src/ is a layer, and each test program links the one layer it tests; its
#    files include only that layer and the layers below it (a header of tests/support counts
#    as what it includes). A header the build writes (no file of the source tree) is data, not a
#    layer's code, and is not counted.
# Usage: layer_includes.sh <source dir> <build dir>
set -euo pipefail

src=${1:?usage: layer_includes.sh <source dir> <build dir>}
build=${2:?usage: layer_includes.sh <source dir> <build dir>}

# The picture: each layer or program -> the layers it may include besides itself.
declare -A MAY_INCLUDE=(
    [paytable]=""
    [platform]=""
    [assets]="paytable"
    [sdlhost]="platform"
    [game]="platform paytable assets"
    [reelview]="platform paytable assets"
    [doubleup]="game platform paytable assets"
    [operator]="game reelview platform paytable assets"
    [app]="doubleup operator game reelview platform paytable assets"
    [velmora]="app doubleup operator game reelview sdlhost platform paytable assets"
    # The analysis uses the pure pay math and the toolkit's seeded generator; for `rng` the
    # machine's outcome generator and draws.
    [mathtool]="paytable platform game"
    # The audit holds a machine's records (the game's) against the analysis of its tables.
    [audit]="mathtool game platform paytable assets"
    [velmora-math]="mathtool audit paytable platform"
    [velmora-exact-return]="audit mathtool game platform paytable"
)

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'

# Prints "line<TAB>header" for every quoted include of a file.
quoted_includes() {
    local line
    while IFS= read -r line; do
        [[ ${line#*:} =~ $include_line ]] && printf '%s\t%s\n' "${line%%:*}" "${BASH_REMATCH[1]}"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" || true)
}

# walk <start> <step>: sets `walked` to every node reached from <start>, itself included, each
# once; `step <node>` sets `next_nodes` to the nodes one step on.
walk() {
    local -A seen=()
    local -a queue=("$1")
    local node
    walked=""
    while ((${#queue[@]})); do
        node=${queue[0]}
        queue=("${queue[@]:1}")
        [[ -v seen[$node] ]] && continue
        seen[$node]=1
        walked+=" $node"
        "$2" "$node"
        queue+=($next_nodes)
    done
}

# A step through the headers of tests/support: the headers it includes (a node "support/X.h")
# and the layers (a node "layer:name").
support_root=""
support_step() {
    next_nodes=""
    [[ $1 == support/* && -f $support_root/tests/$1 ]] || return 0
    local number included
    while IFS=$'\t' read -r number included; do
        case $included in
        support/*) next_nodes+=" $included" ;;
        */*) next_nodes+=" layer:${included%%/*}" ;;
        *) next_nodes+=" support/$included" ;;
        esac
    done < <(quoted_includes "$support_root/tests/$1")
}

# Sets `support_layers` to the layers a header of tests/support reaches through its includes.
support_layers_of() {
    support_root=$1
    walk "$2" support_step
    support_layers=""
    local node
    for node in $walked; do
        [[ $node == layer:* ]] && support_layers+=" ${node#layer:}"
    done
    return 0
}

# check_tree <root> <links file>: prints one line per fault, returns 1 if there was any.
check_tree() {
    local root=$1 links=$2
    local bad=0
    local -A layer_of_path=() kind_of=() linked_of=() exported_of=() owner_of_file=() path_of=()
    local -a names=()
    local name path kind word mode

    if [[ ! -s $links ]]; then
        echo "$links is missing or empty: configure the build first (CMake writes it)"
        return 1
    fi
    # <name> <path> <type> links <layers> exports <layers>
    while read -r name path kind rest; do
        [[ -n $name ]] || continue
        names+=("$name")
        kind_of[$name]=$kind
        path_of[$name]=$path
        layer_of_path[$path]=$name
        linked_of[$name]=""
        exported_of[$name]=""
        mode=""
        for word in $rest; do
            case $word in
            links | exports) mode=$word ;;
            *) if [[ $mode == links ]]; then linked_of[$name]+=" $word"; else exported_of[$name]+=" $word"; fi ;;
            esac
        done
    done <"$links"

    # Which target each source file belongs to: a program owns its one file, a layer the rest of
    # its folder.
    for name in "${names[@]}"; do
        path=${path_of[$name]}
        [[ -f $root/$path ]] && owner_of_file[$path]=$name
    done
    for name in "${names[@]}"; do
        path=${path_of[$name]}
        [[ -d $root/$path ]] || continue
        local file
        while IFS= read -r -d '' file; do
            [[ -v owner_of_file[$file] ]] || owner_of_file[$file]=$name
        done < <(cd "$root" && find "$path" -maxdepth 1 -type f \
            \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -print0)
    done

    local dir
    while IFS= read -r -d '' dir; do
        if [[ ! -v layer_of_path[$dir] ]]; then
            echo "$dir: a folder that is no layer of CMakeLists.txt (velmora_layer)"
            bad=1
        fi
    done < <(cd "$root" && find src -mindepth 1 -maxdepth 1 -type d -print0)

    # The includes of each target, by layer, with the first place that includes each.
    local -A included_by=() first_place=()
    # Every "folder/File" of the source tree: an include naming none is a header the build
    # writes (no layer's code) and is not a layer include.
    local -A in_tree=()
    local tree_file
    while IFS= read -r -d '' tree_file; do
        in_tree[$(basename "$(dirname "$tree_file")")/$(basename "$tree_file")]=1
    done < <(cd "$root" && find src tests tools -type f -print0 2>/dev/null)
    local file owner number header to
    for file in "${!owner_of_file[@]}"; do
        owner=${owner_of_file[$file]}
        while IFS=$'\t' read -r number header; do
            case $header in
            support/*)
                if [[ $file == tests/* ]]; then
                    support_layers_of "$root" "$header"
                    for to in $support_layers; do
                        included_by[$owner]+=" $to"
                        [[ -v first_place[$owner/$to] ]] || first_place[$owner/$to]="$file:$number ($header)"
                    done
                    continue
                fi
                to=support
                ;;
            */*)
                [[ -v in_tree[$header] ]] || continue
                to=${header%%/*}
                ;;
            *)
                # A bare name is found as the compiler finds it: beside the file (its own layer,
                # or for a program the layer of its folder), else in the one layer folder (on the
                # include path) that holds it.
                local dir candidate
                dir=$(dirname "$file")
                to=""
                if [[ -f $root/$dir/$header ]]; then
                    to=${layer_of_path[$dir]:-$owner}
                else
                    for candidate in "${names[@]}"; do
                        [[ ${path_of[$candidate]} != tests/* && -f $root/${path_of[$candidate]}/$header ]] \
                            && to+=" $candidate"
                    done
                    to=${to# }
                    if [[ -z $to || $to == *" "* ]]; then
                        echo "$file:$number: $header is in no layer's folder, or in more than one"
                        bad=1
                        continue
                    fi
                fi
                ;;
            esac
            [[ $to == "$owner" ]] && continue
            if [[ ! -v kind_of[$to] ]] || [[ ${path_of[$to]} == tests/* ]]; then
                echo "$file:$number: $header is in no layer"
                bad=1
                continue
            fi
            included_by[$owner]+=" $to"
            [[ -v first_place[$owner/$to] ]] || first_place[$owner/$to]="$file:$number ($header)"
        done < <(quoted_includes "$root/$file")
    done

    # A step along the links: the layers a target links.
    link_step() { next_nodes=${linked_of[$1]:-}; }

    local layer allowed ok
    for name in "${names[@]}"; do
        local -A includes=() linked=()
        for layer in ${included_by[$name]:-}; do includes[$layer]=1; done
        for layer in ${linked_of[$name]}; do linked[$layer]=1; done

        if [[ ${path_of[$name]} == tests/* ]]; then
            # A test program: one layer, the one its folder is named for when there is one.
            local tested=${linked_of[$name]# }
            if ((${#linked[@]} != 1)); then
                echo "$name: a test program links the one layer it tests, not:${linked_of[$name]:- nothing}"
                bad=1
            else
                local folder=${path_of[$name]#tests/}
                if [[ -v kind_of[$folder] && $folder != "$tested" ]]; then
                    echo "$name: ${path_of[$name]} holds the tests of $folder, but the program links $tested"
                    bad=1
                fi
                walk "$tested" link_step
                for layer in "${!includes[@]}"; do
                    if [[ " $walked " != *" $layer "* ]]; then
                        echo "${first_place[$name/$layer]}: the tests of $tested include $layer, which is not below it"
                        bad=1
                    fi
                done
            fi
            unset includes linked
            continue
        fi

        if [[ ! -v MAY_INCLUDE[$name] ]]; then
            echo "$name: not in the layer table of layer_includes.sh; add it with the layers it may include"
            bad=1
        else
            for layer in "${!includes[@]}"; do
                ok=0
                for allowed in ${MAY_INCLUDE[$name]}; do [[ $allowed == "$layer" ]] && ok=1; done
                if ((!ok)); then
                    echo "${first_place[$name/$layer]}: $name may not include $layer ($layer is not below $name)"
                    bad=1
                fi
            done
        fi
        for layer in "${!includes[@]}"; do
            if [[ ! -v linked[$layer] ]]; then
                echo "$name: includes $layer (${first_place[$name/$layer]}) but does not link velmora_$layer"
                bad=1
            fi
        done
        for layer in "${!linked[@]}"; do
            if [[ ! -v includes[$layer] ]]; then
                echo "$name: links velmora_$layer, which none of its files includes"
                bad=1
            fi
        done
        if [[ ${kind_of[$name]} != INTERFACE_LIBRARY && -n ${exported_of[$name]// /} ]]; then
            echo "$name: passes on${exported_of[$name]} to whatever links it; a layer links PRIVATE"
            bad=1
        fi
        unset includes linked
    done
    return $bad
}

# The check must be able to fail. A small tree and its links, first as they agree...
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample"/src/{paytable,platform,game,app} "$sample"/tests/{game,support}
printf '#pragma once\n' >"$sample/src/paytable/PayMath.h"
printf '#pragma once\n' >"$sample/src/platform/Surface.h"
printf '#pragma once\n' >"$sample/src/app/Window.h"
printf '#include "platform/Surface.h"\n// #include "game/Machine.h" in a comment\n' >"$sample/src/platform/Surface.cpp"
printf '#include "paytable/PayMath.h"\n#include "platform/Surface.h"\n#include <vector>\n' >"$sample/src/game/Machine.cpp"
printf '#include "Machine.h"\n' >"$sample/src/game/Meters.cpp"
printf '#pragma once\n' >"$sample/src/game/Machine.h"
printf '#include "game/Machine.h"\n' >"$sample/src/app/Window.cpp"
printf '#include "app/Window.h"\n#include "platform/Surface.h"\n' >"$sample/src/app/main.cpp"
printf '#include "game/Machine.h"\n' >"$sample/tests/support/Rig.h"
printf '#include "support/Rig.h"\n#include "paytable/PayMath.h"\n#include "app/Written.h"\n' \
    >"$sample/tests/game/MachineTest.cpp"
mkdir -p "$sample/tools/velmora-math/cli"
printf '#include "paytable/PayMath.h"\n' >"$sample/tools/velmora-math/Calc.h"
printf '#include "Calc.h"\n' >"$sample/tools/velmora-math/cli/Main.cpp"
cat >"$sample/links.txt" <<'EOF'
paytable src/paytable STATIC_LIBRARY links exports
platform src/platform STATIC_LIBRARY links exports
game src/game STATIC_LIBRARY links platform paytable exports
app src/app STATIC_LIBRARY links game exports
velmora src/app/main.cpp EXECUTABLE links app platform exports
mathtool tools/velmora-math STATIC_LIBRARY links paytable exports
velmora-math tools/velmora-math/cli/Main.cpp EXECUTABLE links mathtool exports
test_game tests/game EXECUTABLE links game exports
EOF
if ! out=$(check_tree "$sample" "$sample/links.txt"); then
    echo "layer_includes: a sample whose links and includes agree was refused:" >&2
    echo "$out" >&2
    exit 1
fi
# ...then with an include against the layers, a link no file needs, an include without its link
# (one by a bare name found in another layer's folder), a link passed on, a folder that is no
# layer and a test reaching above its layer.
printf '  #  include "game/Machine.h"\n' >>"$sample/src/platform/Surface.cpp"
printf '#include "app/Window.h"\n' >"$sample/tests/support/Rig.h"
mkdir -p "$sample/src/stray"
cat >"$sample/links.txt" <<'EOF'
paytable src/paytable STATIC_LIBRARY links exports
platform src/platform STATIC_LIBRARY links game exports
game src/game STATIC_LIBRARY links platform exports paytable
app src/app STATIC_LIBRARY links game paytable exports
velmora src/app/main.cpp EXECUTABLE links app platform exports
mathtool tools/velmora-math STATIC_LIBRARY links paytable exports
velmora-math tools/velmora-math/cli/Main.cpp EXECUTABLE links paytable exports
test_game tests/game EXECUTABLE links game exports
EOF
if out=$(check_tree "$sample" "$sample/links.txt"); then
    echo "layer_includes: the check accepts a sample whose links and includes differ" >&2
    exit 1
fi
for expected in \
    "src/platform/Surface.cpp:3 (game/Machine.h): platform may not include game (game is not below platform)" \
    "app: links velmora_paytable, which none of its files includes" \
    "game: includes paytable (src/game/Machine.cpp:1 (paytable/PayMath.h)) but does not link velmora_paytable" \
    "game: passes on paytable to whatever links it; a layer links PRIVATE" \
    "src/stray: a folder that is no layer of CMakeLists.txt (velmora_layer)" \
    "velmora-math: includes mathtool (tools/velmora-math/cli/Main.cpp:1 (Calc.h)) but does not link velmora_mathtool" \
    "tests/game/MachineTest.cpp:1 (support/Rig.h): the tests of game include app, which is not below it"; do
    if ! grep -qF -- "$expected" <<<"$out"; then
        echo "layer_includes: the sample's fault was not named as expected ($expected):" >&2
        echo "$out" >&2
        exit 1
    fi
done

if ! out=$(check_tree "$src" "$build/layer-links.txt"); then
    echo "layer_includes: the includes and the CMake links do not keep to the layers (the table is in" \
        "tests/scripts/layer_includes.sh, the links in CMakeLists.txt):" >&2
    echo "$out" >&2
    exit 1
fi
echo "layer_includes: $(grep -c . "$build/layer-links.txt") targets link exactly the layers their files" \
    "include, PRIVATE, and every include points down"
