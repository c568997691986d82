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
source "$src/scripts/game_session.sh"

require_tools "CI installs xvfb, xdotool and imagemagick" Xvfb xdotool convert import
begin_game_session "$src" "$build/velmora"

# ---- The game under Xvfb ----------------------------------------------------------------------
start_xvfb 800x600 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

start_game game
reels_drawn game || fail "the game did not draw its reels: $(cat "$work/game.err")"
sleep 0.3

# The host maps the game area 1:1 on an 800 x 600 screen.
play_first_game click
check_reels_on_screen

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
    wait_for 100 eval '! kill -0 "$game_pid"' || fail "the game did not end ($1)"
    reap_game
    [ "$game_status" -eq 0 ] || fail "the game exited $game_status ($1): $(cat "$work/game.err")"
}

quit_with_button() {
    quit_game click || fail "the game did not end on the quit button"
    [ "$game_status" -eq 0 ] || fail "the game exited $game_status (the quit button): $(cat "$work/game.err")"
}

restart() {
    start_game game
    reels_drawn game || fail "the game did not start again: $(cat "$work/game.err")"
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
