#!/usr/bin/env bash
# The game and its PAR sheet name the same pay tables: the SHA-256 that `velmora --version` prints
# equals the one on `velmora-math par` (text and JSON), and both equal what sha256sum makes of
# `velmora-math par --tables`, so the fingerprint does not rest on the program's own SHA-256 alone;
# and the JSON sheet parses.
# Usage: pay_tables_fingerprint.sh <source dir> <build dir>
set -euo pipefail

build=${2:?usage: pay_tables_fingerprint.sh <source dir> <build dir>}

fail() {
    echo "pay_tables_fingerprint: $*" >&2
    exit 1
}

for program in velmora velmora-math; do
    [ -x "$build/$program" ] || fail "no $program in $build (build the velmora and velmora-math targets)"
done
command -v sha256sum >/dev/null || fail "sha256sum is missing (it comes with coreutils)"

hex='[0-9a-f]\{64\}'
game=$("$build/velmora" --version | sed -n "s/.*pay tables SHA-256 \($hex\)\$/\1/p")
sheet=$("$build/velmora-math" par --threads 2 | sed -n "s/^Pay tables SHA-256: \($hex\)\$/\1/p")
json=$("$build/velmora-math" par --json --threads 2 | sed -n "s/^ *\"payTablesSha256\": \"\($hex\)\",\$/\1/p")
text=$("$build/velmora-math" par --tables | sha256sum | cut -d' ' -f1)

[ -n "$game" ] || fail "velmora --version prints no fingerprint: $("$build/velmora" --version)"
[ -n "$sheet" ] || fail "velmora-math par prints no fingerprint"
[ -n "$json" ] || fail "velmora-math par --json gives no payTablesSha256"
[ "$game" = "$sheet" ] || fail "velmora --version says $game, velmora-math par says $sheet"
[ "$sheet" = "$json" ] || fail "velmora-math par says $sheet as text and $json as JSON"
[ "$sheet" = "$text" ] || fail "velmora-math par says $sheet, sha256sum of its tables says $text"
# The JSON sheet is well-formed JSON, where a reader is at hand to say so.
if command -v python3 >/dev/null; then
    "$build/velmora-math" par --json --threads 2 | python3 -m json.tool >/dev/null || fail "velmora-math par --json is not JSON"
else
    echo "python3 is missing: the JSON sheet's syntax is not checked"
fi
echo "ok: velmora, velmora-math par and sha256sum agree on $game"
