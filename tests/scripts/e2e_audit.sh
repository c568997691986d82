#!/usr/bin/env bash
# The operator's audit of a folder the real game wrote: the game under Xvfb takes credits through
# its menu, plays a few games (gambling a win when one comes) and quits; `velmora-math audit` then
# finds the folder consistent (exit 0), by default and when named. The same folder with one meter
# changed by hand, and with one journal win changed by hand, fails (exit 1) naming the cause, and
# the audit leaves every file as it found it. A folder that cannot be read gives exit 2. The
# operator menu, open, shows the realised return with its limits beside the exact return.
#
# Usage: bash e2e_audit.sh <source dir> <build dir>
# VELMORA_AUDIT_KEEP=<folder> keeps there the screenshot of the open menu (menu.png) and the audit
# reports of the played folder and of the one with a meter changed (audit.txt, meter.txt).

set -euo pipefail

src=${1:?source dir}
build=${2:?build dir}
source "$src/scripts/game_session.sh"

math=$build/velmora-math
[ -x "$math" ] || fail "no velmora-math at $math (build the velmora-math target)"
require_tools "CI installs xvfb, xdotool and imagemagick" Xvfb xdotool convert import
begin_game_session "$src" "$build/velmora"

start_xvfb 800x600 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
start_game game
reels_drawn game || fail "the game did not draw its reels: $(cat "$work/game.err")"
sleep 0.3
play_first_game click

ini_value() { sed -n "s/^$1=//p" "$ini" | head -1; }
newest_is_not() { [ "$(ini_value Game1)" != "$1" ]; }
gamble_open() { [ "$(ini_value Gambled)" != 0 ] || [[ "$(ini_value Game1)" =~ cards=[^-].*result=-\  ]]; }

# A few more games at bet 1; the first win that comes is gambled once on red and taken.
gambled=0
for _ in $(seq "${VELMORA_AUDIT_GAMES:-6}"); do
    before=$(ini_value Game1)
    for _ in $(seq 30); do
        click 200 572
        wait_for 20 newest_is_not "$before" && break
    done
    newest_is_not "$before" || fail "a game did not end: $(cat "$ini")"
    sleep 1.5
    if [ "$gambled" = 0 ] && [ "$(ini_value PendingWin)" -gt 0 ]; then
        # No offer follows a win of three scatters: a few presses, then the next game.
        for _ in 1 2 3; do
            click 85 546 # Double Up
            wait_for 10 gamble_open && break
        done
        if gamble_open; then
            click 152 468 # red
            wait_for 30 eval '[[ "$(ini_value Game1)" != *"cards=-"* ]]' || fail "no card was drawn: $(cat "$ini")"
            sleep 2.5 # a lost card ends the gamble by itself, a won one is shown
            gamble_open && click 405 530 # take the win
            wait_for 30 eval '! gamble_open' || fail "the gamble did not end: $(cat "$ini")"
            gambled=1
        fi
    fi
done

# The menu shows the realised return beside the exact one.
# The menu opens once the last win is counted up; its face shows left of its Exit button.
menu_open() {
    import -window root "$work/menu.png"
    [ "$(convert "$work/menu.png" -format '%[hex:p{324,470}]' info: | cut -c1-6)" = D4D0C8 ]
}
for _ in $(seq 10); do
    click 668 56 # Menu
    wait_for 10 menu_open && break
done
menu_open || fail "the menu did not open"
click 442 470 # Exit
sleep 0.3
quit_game click || fail "the game did not end on the quit button"
[ "$game_status" -eq 0 ] || fail "the game exited $game_status: $(cat "$work/game.err")"
echo "ok: played $(sed -n 's/^GamesPlayed= *//p' "$games_ini") games, a win gambled: $gambled"

folder=$(dirname "$ini")
exact=$("$math" par --json | sed -n 's/.*"rtp": {.*"value": \([0-9.]*\)}.*/\1/p' | head -1)
[ -n "$exact" ] || fail "velmora-math par gave no return"

# audit_status OUT [ARGS...]: runs the audit, its output to OUT; prints its exit status.
audit_status() {
    local out=$1
    shift
    set +e
    "$math" audit "$@" >"$out" 2>&1
    echo $?
    set -e
}

# Every file of a folder and its digest, to see that the audit wrote nothing.
digests() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum && find . -printf '%p %y %s %T@\n' | sort); }

before=$(digests "$folder")
status=$(audit_status "$work/audit.txt" "$folder")
[ "$status" = 0 ] || fail "the audit of the played folder ended $status: $(cat "$work/audit.txt")"
grep -q "^Verdict: consistent" "$work/audit.txt" || fail "no consistent verdict: $(cat "$work/audit.txt")"
status=$(XDG_CONFIG_HOME=$(dirname "$folder") audit_status "$work/default.txt")
[ "$status" = 0 ] || fail "the audit of the game's own folder ended $status: $(cat "$work/default.txt")"
status=$(audit_status "$work/audit.json" "$folder" --json)
[ "$status" = 0 ] && grep -q '"consistent": true' "$work/audit.json" || fail "--json: $(cat "$work/audit.json")"
[ "$(digests "$folder")" = "$before" ] || fail "the audit changed the folder"
if [ "$gambled" = 1 ]; then
    grep -q "^Double-up meters *CredGambled [1-9]" "$work/audit.txt" || fail "the gamble is not metered: $(cat "$work/audit.txt")"
fi
echo "ok: the played folder is consistent: $(grep '^Base game' "$work/audit.txt")"

# A meter changed by hand.
cp -a "$folder" "$work/meter"
sed -i 's/^CredIn=\([0-9]*\)$/CredIn=1\1/' "$work/meter/Velmora.ini"
before=$(digests "$work/meter")
status=$(audit_status "$work/meter.txt" "$work/meter")
[ "$status" = 1 ] || fail "a meter changed by hand: the audit ended $status: $(cat "$work/meter.txt")"
grep -q "the money does not balance" "$work/meter.txt" || fail "the changed meter is not named: $(cat "$work/meter.txt")"
grep -q "^Verdict: NOT consistent" "$work/meter.txt" || fail "no verdict: $(cat "$work/meter.txt")"
[ "$(digests "$work/meter")" = "$before" ] \
    || fail "the audit changed the folder with the changed meter: $(diff <(echo "$before") <(digests "$work/meter"))"
echo "ok: a meter changed by hand: $(grep 'does not balance' "$work/meter.txt")"

# A journal win changed by hand (the newest game's, kept consistent with nothing else).
cp -a "$folder" "$work/journal"
sed -i 's/^\(Game2=.* win=\)\([0-9]*\) /\1\21 /' "$work/journal/Velmora.ini"
status=$(audit_status "$work/journal.txt" "$work/journal")
[ "$status" = 1 ] || fail "a journal win changed by hand: the audit ended $status: $(cat "$work/journal.txt")"
grep -q "Game2 of the journal: the win is recorded as" "$work/journal.txt" \
    || fail "the changed win is not named: $(cat "$work/journal.txt")"
echo "ok: a journal win changed by hand: $(grep 'Game2 of the journal' "$work/journal.txt")"

# Folders that cannot be read.
status=$(audit_status "$work/missing.txt" "$work/no-such-folder")
[ "$status" = 2 ] || fail "a missing folder: the audit ended $status"
mkdir "$work/empty"
status=$(audit_status "$work/empty.txt" "$work/empty")
[ "$status" = 2 ] || fail "a folder without Velmora.ini: the audit ended $status"
echo "ok: folders that cannot be read end with 2 ($(cat "$work/missing.txt"))"

# The menu as it was open: its return rows are drawn (text on the face, not a plain area).
spread=$(picture_spread "$work/menu.png" 220x34+290+392)
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the menu's return rows are plain (spread $spread)"
echo "ok: the menu draws its return rows (spread $spread), exact return $exact"
[ -z "${VELMORA_AUDIT_KEEP:-}" ] || cp "$work/menu.png" "$work/audit.txt" "$work/meter.txt" "$VELMORA_AUDIT_KEEP"
