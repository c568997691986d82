#!/usr/bin/env bash
# The real game under Xvfb, ended and started again: it quits with the quit button holding credits
# and a pending win and finds both after a restart (the next game banks the win), then is closed
# with Alt+F4 and with a close request (SIGTERM) during a spin and finds that spin completed exactly
# once after the restart: one journal entry, one count, one stake, its win pending.
#
# Usage: bash e2e_restart.sh <source dir> <build dir>

set -euo pipefail

src=${1:?source dir}
build=${2:?build dir}
bin="$build/velmora"
source "$src/scripts/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$bin" ] || fail "no game binary at $bin (build the velmora target)"
for tool in Xvfb xdotool convert import; do
    command -v "$tool" >/dev/null || fail "$tool is missing (CI installs xvfb, xdotool and imagemagick)"
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy
export VELMORA_ASSETS="$src/assets"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ini="$XDG_CONFIG_HOME/velmora/Velmora.ini"
games_ini="$XDG_CONFIG_HOME/velmora/Games.ini"

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# ---- The game under Xvfb ----------------------------------------------------------------------
start_xvfb 800x600 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

VELMORA_REPORT_STARTUP=1 "$bin" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
wait_for 150 grep -q reels-drawn "$work/game.out" || fail "the game did not draw its reels: $(cat "$work/game.err")"
sleep 0.3

# The pointer is moved only when it is elsewhere: a move with --sync to where it already is waits
# for motion that never comes.
pointer_at=
click() {
    if [ "$pointer_at" != "$1 $2" ]; then
        xdotool mousemove --sync "$1" "$2"
        pointer_at="$1 $2"
        sleep 0.1
    fi
    xdotool click 1
    sleep 0.4
}

# Positions in the 800 x 600 game area (the host maps them 1:1 on an 800 x 600 screen).
click 668 56  # the Menu button
click 342 297 # "Add Credits" in the operator menu
click 442 414 # "Exit"
wait_for 30 grep -q "^CredIn=1000$" "$ini" || fail "CredIn is not 1000: $(cat "$ini" 2>/dev/null)"
click 600 520 # 9 lines
click 200 572 # bet 1: starts a game
wait_for 50 grep -q "^GamesPlayed= 1$" "$games_ini" || fail "no game was counted: $(cat "$games_ini" 2>/dev/null)"
grep -q "^CredPlayed=9$" "$ini" || fail "CredPlayed is not 9: $(cat "$ini")"
sleep 4.5 # the spin, the end-of-game delay and the count-up

import -window root "$work/shot.png"
spread=$(convert "$work/shot.png" -crop 728x384+36+108 -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the reel area is flat (standard deviation $spread)"
echo "ok: reels drawn (standard deviation $spread)"

startup=$(grep first-frame "$work/game.out")

# ---- Settings read back ---------------------------------------------------------------------------

ini_value() { sed -n "s/^$1=//p" "$ini" | head -1; }
games_played() { sed -n 's/^GamesPlayed= *//p' "$games_ini"; }
# One field of a game record ("win" of "time=... win=24 ...").
field() { [[ " $1 " =~ \ $2=([^ ]*)\  ]] && echo "${BASH_REMATCH[1]}" || true; }
newest_is_not() { [ "$(ini_value Game1)" != "$1" ]; }
game_began_after() { grep -q "^GameInProgress=" "$ini" || newest_is_not "$1"; }

# Presses bet 1 until a game begins (a win still counted up holds the next game back), and waits
# for the game to end unless told otherwise.
play_game() {
    local before
    before=$(ini_value Game1)
    for _ in $(seq 30); do
        click 200 572
        wait_for 20 game_began_after "$before" && break
    done
    game_began_after "$before" || fail "no game began: $(cat "$ini")"
    [ "${1:-}" = begin ] || wait_for 150 newest_is_not "$before" || fail "the game did not end: $(cat "$ini")"
}

# Waits for the game to end by itself, with status 0.
game_ended() {
    local status
    wait_for 100 eval '! kill -0 "$game_pid"' || fail "the game did not end ($1)"
    set +e
    wait "$game_pid"
    status=$?
    set -e
    game_pid=
    [ "$status" -eq 0 ] || fail "the game exited $status ($1): $(cat "$work/game.err")"
}

# Quit; refused while a game is still in progress, so on a slow machine it is pressed again.
quit_with_button() {
    for _ in $(seq 20); do
        click 758 584
        for _ in $(seq 10); do
            kill -0 "$game_pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end on the quit button"; fi
    game_ended "the quit button"
}

restart() {
    VELMORA_REPORT_STARTUP=1 "$bin" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    wait_for 150 grep -q reels-drawn "$work/game.out" || fail "the game did not start again: $(cat "$work/game.err")"
}

# ---- Quit with credits and a pending win; both are there after a restart --------------------------

for _ in $(seq 40); do
    [ "$(ini_value PendingWin)" -gt 0 ] && break
    play_game
done
[ "$(ini_value PendingWin)" -gt 0 ] || fail "no game of 40 left a pending win: $(cat "$ini")"
quit_with_button
echo "ok: quit with status 0"
credits=$(ini_value Credits)
pending=$(ini_value PendingWin)
won=$(ini_value CredWon)
[ "$credits" -gt 0 ] || fail "no credits left to take over a restart: $(cat "$ini")"

restart
[ ! -s "$work/game.err" ] || fail "a start after Quit recovered something: $(cat "$work/game.err")"
[ "$(ini_value Credits)" = "$credits" ] && [ "$(ini_value PendingWin)" = "$pending" ] \
    || fail "quit with $credits credits and $pending pending; after the restart: $(cat "$ini")"
# The machine holds them: the next game banks the pending win into the credits and takes its stake.
click 600 520 # 9 lines
play_game begin
[ "$(ini_value CredWon)" -eq $((won + pending)) ] || fail "the pending win $pending was not banked: $(cat "$ini")"
[ "$(ini_value Credits)" -eq $((credits + pending - 9)) ] \
    || fail "credits $credits + pending $pending - stake 9 is not $(ini_value Credits)"
echo "ok: $credits credits and a pending win of $pending found after a restart, and banked"

# ---- Closed during a spin: the spin is completed once, at the close or at the next start ----------

# Ends the game with "$2" while the game begun last spins, starts it again, and checks that the
# game was completed exactly once: one journal entry, one count, one stake, its win pending.
close_during_spin() {
    local how=$1 action=$2 record played credits newest_before recovered
    record=$(ini_value GameInProgress)
    [ -n "$record" ] || fail "no game in progress to close ($how): $(cat "$ini")"
    played=$(ini_value CredPlayed)
    credits=$(ini_value Credits)
    eval "$action"
    game_ended "$how during a spin"
    # The last game before the closed one, as the journal held it at the close.
    if grep -q "^GameInProgress=" "$ini"; then newest_before=$(ini_value Game1); else newest_before=$(ini_value Game2); fi

    restart
    local newest
    newest=$(ini_value Game1)
    for f in time lines bet stake order; do
        [ "$(field "$newest" $f)" = "$(field "$record" $f)" ] \
            || fail "$how: the newest game's $f is '$(field "$newest" $f)', the spin's record said '$(field "$record" $f)'"
    done
    [ "$(ini_value Game2)" = "$newest_before" ] || fail "$how: the closed game is in the journal more than once: $(cat "$ini")"
    ! grep -q "^GameInProgress=" "$ini" || fail "$how: a game still in progress after the restart"
    [ "$(games_played)" -eq "$(field "$record" counted)" ] \
        || fail "$how: games counter $(games_played), the spin was number $(field "$record" counted)"
    [ "$(ini_value CredPlayed)" -eq "$played" ] || fail "$how: CredPlayed $played at the spin, $(ini_value CredPlayed) after the restart"
    [ "$(ini_value Credits)" -eq "$credits" ] || fail "$how: credits $credits at the spin, $(ini_value Credits) after the restart"
    [ "$(ini_value PendingWin)" -eq "$(field "$newest" win)" ] \
        || fail "$how: pending win $(ini_value PendingWin), the closed game won $(field "$newest" win)"
    recovered=$(field "$newest" recovered)
    if [ "$recovered" = 1 ]; then
        grep -q "a game was in progress: .* won $(field "$newest" win)\$" "$work/game.err" \
            || fail "$how: the completed game was not reported: $(cat "$work/game.err")"
    fi
    echo "ok: $how during a spin: exit status 0, the spin completed once (at the $([ "$recovered" = 1 ] && echo "next start" || echo "close")), won $(field "$newest" win)"
}

close_during_spin "Alt+F4" 'xdotool key alt+F4'
click 600 520 # 9 lines
play_game begin
close_during_spin "a close request" 'kill -TERM "$game_pid"'

quit_with_button
echo "ok: quit with status 0"
echo "startup: $startup"
echo "PASS"
