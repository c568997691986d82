#!/usr/bin/env bash
# Nothing is lost when the game is killed: the real game under Xvfb is ended with kill -9 at random
# moments - during autoplay, during a gamble (the Double Up button and a card choice) and while the
# operator menu moves credits - and started again after each kill. After every restart:
#   - every line of the settings files is a section, a key=value or blank;
#   - Credits = CredIn + CredWon - CredOut - CredPlayed, before the kill and after the restart;
#   - the game that was in progress is completed exactly once: the journal gains one entry marked
#     recovered=1 with the recorded stake, the games counter reaches the count the record names, and
#     the meters do not move;
#   - no credit is made or lost: Credits + PendingWin after the restart is what the machine held at
#     the kill (Credits + PendingWin + Gambled) plus the recovered game's win.
# Between a restart and the next kill a tally kept here follows the journal: the games it gained,
# their stakes against CredPlayed, the games counter, and the money against the meters' movements,
# the wins and the gambles' results.
#
# Usage: bash kill_game.sh <source dir> <build dir>
#   VELMORA_KILLS      how many kills (default 25, the version ctest runs; the full run is 200)
#   VELMORA_KILL_SEED  the seed of the random moments (default: from the clock; printed)
#   VELMORA_KILL_KEEP  a folder to copy the settings of every failure into

set -euo pipefail

src=${1:?source dir}
build=${2:?build dir}
source "$src/scripts/game_session.sh"

kills_wanted=${VELMORA_KILLS:-25}
seed=${VELMORA_KILL_SEED:-$(($(date +%s%N) % 32768))}
RANDOM=$seed

require_tools "CI installs xvfb and xdotool" Xvfb xdotool
begin_game_session "$src" "$build/velmora"
killer_pid=
cleanup() {
    [ -n "$killer_pid" ] && kill "$killer_pid" 2>/dev/null || true
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
    end_session
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export VELMORA_REPORT_STARTUP=1
folder="$XDG_CONFIG_HOME/velmora"

failures=0
kills=0
completed=0
gambles_interrupted=0
menu_interrupted=0
autoplay_kills=0
gamble_kills=0

note_failure() {
    failures=$((failures + 1))
    echo "FAIL (kill $kills): $*" >&2
    if [ -n "${VELMORA_KILL_KEEP:-}" ]; then
        mkdir -p "$VELMORA_KILL_KEEP/failure-$failures"
        cp -r "$folder" "$work/game.err" "$VELMORA_KILL_KEEP/failure-$failures/" 2>/dev/null || true
    fi
}

# ---- Reading the settings -----------------------------------------------------------------------

# Reads both files, in one pass, into the associative array named $1:
#   "section.key"   every value as stored (section in lower case);
#   "Credits", "CredIn", "GamesPlayed", ...   the numbers, blanks dropped (a text that is not a whole
#                    number is named under "bad");
#   "G<n>.<field>"  the fields of journal entry Game<n> ("G3.stake"), with "G<n>.id" (when, where
#                    the reels stopped, the stake: which game it is, whatever its gamble) and
#                    "G<n>.lines_pay" (its line wins times its bet over the lines played);
#   "gip.<field>"   the fields of the game in progress;
#   "unparsed"      the lines that are no [section], key=value (the key not empty) or blank.
snapshot() {
    local -n into=$1
    into=()
    local files=() f key value
    for f in "$ini" "$games_ini"; do
        if [ -e "$f" ]; then files+=("$f"); fi
    done
    [ ${#files[@]} -gt 0 ] || return 0
    while IFS=$'\t' read -r key value; do
        into[$key]=$value
    done < <(awk '
        function fields(prefix, text,    n, i, t, eq, name, f, pays, lines, total) {
            n = split(text, t, " ")
            for (i = 1; i <= n; ++i) {
                eq = index(t[i], "="); name = substr(t[i], 1, eq - 1)
                f[name] = substr(t[i], eq + 1)
                printf "%s.%s\t%s\n", prefix, name, f[name]
            }
            printf "%s.id\t%s|%s|%s|%s\n", prefix, f["time"], f["stops"], f["order"], f["stake"]
            if ("linewins" in f) {
                lines = split(f["linewins"], pays, ",")
                total = 0
                for (i = 1; i <= lines && i <= f["lines"]; ++i) total += pays[i] * f["bet"]
                printf "%s.lines_pay\t%d\n", prefix, total
            }
        }
        { sub(/\r$/, "") }
        /^[ \t]*$/ { next }
        /^[ \t]*\[[^]]*\][ \t]*$/ {
            s = $0; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", s); section = tolower(s); next
        }
        !/^[^=[]+=/ { unparsed = unparsed sprintf("%s line %d: \"%s\"; ", FILENAME, FNR, $0); next }
        {
            k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
            v = substr($0, index($0, "=") + 1)
            printf "%s.%s\t%s\n", section, k, v
            if (section == "meters" || section == "quorrel" || (section == "machine" && k != "GameInProgress")) {
                gsub(/ /, "", v)
                if (v !~ /^-?[0-9]+$/) bad = bad " " k "=\"" v "\""
                printf "%s\t%s\n", k, v
            }
            if (section == "last games" && k ~ /^Game[0-9]+$/) fields("G" substr(k, 5), v)
            if (section == "machine" && k == "GameInProgress") fields("gip", v)
        }
        END { printf "unparsed\t%s\nbad\t%s\n", unparsed, bad }' "${files[@]}")
}

# What journal entry <n> of the snapshot $1 adds to the machine's money: its gamble's result, the
# amount still in an open gamble (the newest entry only: $3 is the snapshot's Gambled, else 0), or
# its win. In REPLY.
entry_money() {
    local -n e=$1
    local n=$2 gambled=$3
    if [ "${e[G$n.result]}" != "-" ]; then
        REPLY=${e[G$n.result]}
    elif [ "${e[G$n.cards]}" != "-" ] || [ "$gambled" -gt 0 ]; then
        REPLY=$gambled
    else
        REPLY=${e[G$n.win]}
    fi
}

# Journal entry <n> of snapshot $1 has cards and no result: its gamble is still open.
unsettled() {
    local -n e=$1
    [ -n "${e[G$2.cards]:-}" ] && [ "${e[G$2.cards]}" != "-" ] && [ "${e[G$2.result]}" = "-" ]
}

# The gamble of the newest game is open: an amount gambled, or cards without a result.
gamble_open() {
    local -n g=$1
    [ "${g[Gambled]:-0}" -gt 0 ] || unsettled "$1" 1
}

# Credits + PendingWin + Gambled, in REPLY.
money() {
    local -n m=$1
    REPLY=$((${m[Credits]:-0} + ${m[PendingWin]:-0} + ${m[Gambled]:-0}))
}

# The files' lines, their numbers, the meters' identity and each journal win; $2 names the moment.
check_files() {
    local -n s=$1
    local where=$2 held n
    [ -z "${s[unparsed]:-}" ] || note_failure "$where: a line that is no section, key=value or blank: ${s[unparsed]}"
    [ -z "${s[bad]:-}" ] || note_failure "$where: not a whole number:${s[bad]}"
    held=$((${s[CredIn]:-0} + ${s[CredWon]:-0} - ${s[CredOut]:-0} - ${s[CredPlayed]:-0}))
    [ "${s[Credits]:-0}" -eq "$held" ] \
        || note_failure "$where: Credits ${s[Credits]:-0} but CredIn + CredWon - CredOut - CredPlayed = $held"
    for n in $(seq 1 10); do
        if [ -n "${s[G$n.win]:-}" ] && [ "${s[G$n.win]}" -ne "${s[G$n.lines_pay]}" ]; then
            note_failure "$where: Game$n's win is not its line wins times its bet: ${s[last games.Game$n]}"
        fi
    done
}

meters_of() {
    local -n v=$1
    REPLY="${v[CredIn]:-0}|${v[CredOut]:-0}|${v[CredPlayed]:-0}|${v[CredWon]:-0}"
}

# ---- The checks around a kill --------------------------------------------------------------------

# From the files at the kill ($1) to the files after the restart ($2), with the restart's stderr.
check_restart() {
    local -n k=$1 a=$2
    local n f win=0 gambled=${k[Gambled]:-0} before_money meters_before
    check_files "$2" "after the restart"
    [ -z "${a[machine.GameInProgress]:-}" ] || note_failure "a game is still in progress after the restart"
    [ "${a[Gambled]:-0}" -eq 0 ] || note_failure "still gambled after the restart: ${a[Gambled]}"
    meters_of "$1"
    meters_before=$REPLY
    meters_of "$2"
    [ "$meters_before" = "$REPLY" ] || note_failure "the restart moved the meters: $meters_before -> $REPLY"
    [ "${a[Credits]:-0}" -eq "${k[Credits]:-0}" ] \
        || note_failure "Credits ${k[Credits]:-0} at the kill, ${a[Credits]:-0} after the restart"

    if gamble_open "$1"; then
        gambles_interrupted=$((gambles_interrupted + 1))
        grep -q "a gamble was open" "$work/game.err" || note_failure "an open gamble was not reported: $(cat "$work/game.err")"
    fi

    if [ -n "${k[machine.GameInProgress]:-}" ]; then
        completed=$((completed + 1))
        win=${a[G1.win]:-0}
        [ "${a[G1.recovered]:-}" = 1 ] || note_failure "the newest game is not marked recovered: ${a[last games.Game1]:-}"
        for f in time type free lines bet stake order; do
            [ "${a[G1.$f]:-}" = "${k[gip.$f]:-}" ] \
                || note_failure "the recovered game's $f is '${a[G1.$f]:-}', its record said '${k[gip.$f]:-}'"
        done
        [ "${a[G1.cards]:-}" = "-" ] && [ "${a[G1.result]:-}" = "-" ] \
            || note_failure "the recovered game has a gamble: ${a[last games.Game1]:-}"
        for n in $(seq 2 10); do
            [ "${a[last games.Game$n]:-}" = "${k[last games.Game$((n - 1))]:-}" ] \
                || note_failure "journal Game$n after the restart is not Game$((n - 1)) at the kill"
        done
        local counted=${k[gip.counted]} before=${k[GamesPlayed]:-0} after=${a[GamesPlayed]:-0}
        [ "$after" -eq "$counted" ] || note_failure "games counter $after after the restart, the record names $counted"
        [ "$before" -eq "$counted" ] || [ "$before" -eq $((counted - 1)) ] \
            || note_failure "games counter $before at the kill, the record names $counted"
        grep -q "won $win\$" "$work/game.err" || note_failure "the completed game's win $win was not reported: $(cat "$work/game.err")"
    else
        for n in $(seq 1 10); do
            local was=${k[last games.Game$n]:-}
            if [ "$n" -eq 1 ] && gamble_open "$1"; then
                was=${was/ result=- / result=$gambled }
            fi
            [ "${a[last games.Game$n]:-}" = "$was" ] \
                || note_failure "journal Game$n changed over a restart with no game in progress: '$was' -> '${a[last games.Game$n]:-}'"
        done
        [ "${a[GamesPlayed]:-0}" -eq "${k[GamesPlayed]:-0}" ] \
            || note_failure "the games counter moved over a restart with no game in progress"
        if grep -q "a game was in progress" "$work/game.err"; then
            note_failure "a completed game reported with none in progress: $(cat "$work/game.err")"
        fi
    fi
    if unsettled "$2" 1; then
        note_failure "after the restart the newest game's gamble has no result: ${a[last games.Game1]}"
    fi
    [ "${a[PendingWin]:-0}" -eq $((${k[PendingWin]:-0} + gambled + win)) ] \
        || note_failure "PendingWin ${a[PendingWin]:-0} after the restart; at the kill pending ${k[PendingWin]:-0} + gambled $gambled + recovered win $win"
    money "$1"
    before_money=$REPLY
    money "$2"
    [ "$REPLY" -eq $((before_money + win)) ] || note_failure "money $before_money at the kill + $win is not $REPLY after the restart"
    if grep -qi "damaged" "$work/game.err" || compgen -G "$folder/*damaged*" >/dev/null; then
        note_failure "a settings file was found damaged: $(cat "$work/game.err")"
    fi
    if compgen -G "$folder/.*.tmp-*" >/dev/null; then
        note_failure "a temporary file was left after the restart: $(ls -A "$folder")"
    fi
}

# From the files after a restart ($1) to the files at the next kill ($2): the tally of that run.
check_run() {
    local -n a=$1 k=$2
    check_files "$2" "at the kill"
    local new=-1 n
    if [ -z "${a[G1.id]:-}" ]; then
        new=0
        for n in $(seq 1 10); do
            if [ -n "${k[G$n.id]:-}" ]; then new=$n; fi
        done
    else
        for n in $(seq 1 10); do
            if [ "${k[G$n.id]:-}" = "${a[G1.id]}" ]; then
                new=$((n - 1))
                break
            fi
        done
    fi
    if [ "$new" -lt 0 ]; then
        note_failure "the journal lost the newest game of the restart (or more than nine games were played): ${a[last games.Game1]}"
        return
    fi
    for n in $(seq $((new + 1)) 10); do
        [ "${k[G$n.id]:-}" = "${a[G$((n - new)).id]:-}" ] \
            || note_failure "journal Game$n at the kill is not Game$((n - new)) of the restart"
        if [ "$n" -gt $((new + 1)) ] && [ "${k[last games.Game$n]:-}" != "${a[last games.Game$((n - new))]:-}" ]; then
            note_failure "an older journal entry changed: Game$((n - new)) -> Game$n"
        fi
    done

    # The games the journal gained: their stakes, their wins or gamble results.
    local stakes=0 wins=0 gambled
    for n in $(seq 1 "$new"); do
        [ "${k[G$n.recovered]}" = 0 ] || note_failure "a game played in the run is marked recovered: ${k[last games.Game$n]}"
        if [ "$n" -gt 1 ] && unsettled "$2" "$n"; then
            note_failure "Game$n's gamble has no result, a newer game followed: ${k[last games.Game$n]}"
        fi
        stakes=$((stakes + ${k[G$n.stake]}))
        gambled=0
        if [ "$n" -eq 1 ]; then gambled=${k[Gambled]:-0}; fi
        entry_money "$2" "$n" "$gambled"
        wins=$((wins + REPLY))
    done
    if [ -n "${k[machine.GameInProgress]:-}" ]; then stakes=$((stakes + ${k[gip.stake]})); fi
    if [ -n "${a[G1.id]:-}" ]; then
        # The restart's newest game may have been gambled since.
        gambled=0
        if [ "$new" -eq 0 ]; then gambled=${k[Gambled]:-0}; fi
        entry_money "$2" $((new + 1)) "$gambled"
        wins=$((wins + REPLY))
        entry_money "$1" 1 "${a[Gambled]:-0}"
        wins=$((wins - REPLY))
        if [ "$new" -gt 0 ] && unsettled "$2" $((new + 1)); then
            note_failure "the restart's newest game has a gamble without result, a newer game followed"
        fi
    fi

    local d_in=$((${k[CredIn]:-0} - ${a[CredIn]:-0})) d_out=$((${k[CredOut]:-0} - ${a[CredOut]:-0}))
    local d_played=$((${k[CredPlayed]:-0} - ${a[CredPlayed]:-0})) d_games=$((${k[GamesPlayed]:-0} - ${a[GamesPlayed]:-0}))
    [ "$d_played" -eq "$stakes" ] || note_failure "CredPlayed moved by $d_played, the stakes of the $new games played and the one in progress make $stakes"
    local counted_now=0
    if [ -n "${k[machine.GameInProgress]:-}" ]; then
        [ "${k[gip.counted]}" -eq $((${a[GamesPlayed]:-0} + new + 1)) ] \
            || note_failure "the game in progress names count ${k[gip.counted]}; the restart had ${a[GamesPlayed]:-0} and $new games followed"
        if [ "${k[GamesPlayed]:-0}" -eq "${k[gip.counted]}" ]; then counted_now=1; fi
    fi
    [ "$d_games" -eq $((new + counted_now)) ] || note_failure "the games counter moved by $d_games; the journal gained $new games (+$counted_now in progress)"
    local restart_money at_kill_money
    money "$1"
    restart_money=$REPLY
    money "$2"
    at_kill_money=$REPLY
    [ "$at_kill_money" -eq $((restart_money + d_in - d_out - stakes + wins)) ] \
        || note_failure "money at the kill $at_kill_money; the restart held $restart_money, + in $d_in - out $d_out - stakes $stakes + wins and gamble results $wins"
}

# ---- Driving the game ----------------------------------------------------------------------------

alive() { kill -0 "$game_pid" 2>/dev/null; }

# Waits up to $1 seconds for the command in the remaining arguments, while the game lives.
wait_while_alive() {
    local until=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -le "$until" ]; do
        "$@" >/dev/null 2>&1 && return 0
        alive || return 1
        sleep 0.1
    done
    return 1
}

# Clicks at a point of the game area (nothing once the game has been killed; no message when the
# kill comes first). In place of the session's click, which stops the script on an error. The
# pointer is moved only when it is elsewhere: a move with --sync to where it already is waits for
# motion that never comes.
click() {
    alive || return 0
    if [ "$pointer_at" != "$1 $2" ]; then
        xdotool mousemove --sync "$1" "$2" >/dev/null 2>&1 || true
        pointer_at="$1 $2"
    fi
    xdotool click 1 >/dev/null 2>&1 || true
    sleep 0.15
}

# Presses a key (nothing once the game has been killed).
press() {
    alive || return 0
    xdotool key "$1" >/dev/null 2>&1 || true
    sleep 0.15
}

# Starts the game through a shell of its own, which notes its process id and its exit status (so
# that the kills are not reported on this script's stderr).
start_game_to_kill() {
    rm -f "$work/game.pid" "$work/game.status"
    : >"$work/game.out"
    bash -c '"$1" >"$2/game.out" 2>"$2/game.err" & echo $! >"$2/game.pid"; wait $!; echo $? >"$2/game.status"' \
        run "$bin" "$work" 2>/dev/null &
    wrapper_pid=$!
    until [ -s "$work/game.pid" ]; do sleep 0.05; done
    game_pid=$(cat "$work/game.pid")
    local until=$((SECONDS + 90))
    until grep -q reels-drawn "$work/game.out"; do
        if ! alive || [ "$SECONDS" -gt "$until" ]; then
            fail "the game did not start (kill $kills): $(cat "$work/game.err")"
        fi
        sleep 0.1
    done
}

# Sends kill -9 after $1 tenths of a second, in the background.
arm_killer() {
    (
        sleep "$(($1 / 10)).$(($1 % 10))"
        kill -9 "$game_pid" 2>/dev/null
    ) &
    killer_pid=$!
}

# One field of a game record ("win" of "time=... win=24 ...").
field() { [[ " $1 " =~ \ $2=([^ ]*)\  ]] && echo "${BASH_REMATCH[1]}" || true; }
value_of() { sed -n "s/^$1=//p" "$ini" 2>/dev/null | head -1; }
newest_game() { sed -n 's/^Game1=//p' "$ini" 2>/dev/null; }
newest_is_not() { [ "$(newest_game)" != "$1" ]; }
game_began_after() { [ -n "$(value_of GameInProgress)" ] || newest_is_not "$1"; }
gamble_begun() { [ "$(value_of Gambled)" != 0 ]; }
no_game_running() { [ -z "$(value_of GameInProgress)" ]; }
cards_are_not() { [ "$(field "$(newest_game)" cards)" != "$1" ]; }

# Positions in the 800 x 600 game area.
lines_button() { click $((200 + 100 * ($1 - 1))) 520; }   # 1, 3, 5, 7, 9 lines
bet_button() { click $((200 + 100 * ($1 - 1))) 572; }     # 1, 2, 5, 10, 20 per line
choice_button() {
    case $1 in
    0) click 152 468 ;; # red
    1) click 660 467 ;; # black
    2) click 112 531 ;; # hearts
    3) click 194 531 ;; # diamonds
    4) click 620 531 ;; # spades
    *) click 697 531 ;; # clubs
    esac
}

# Plays one game with a bet button (pressed again while the double-up window still covers it) and
# waits for its end; false when the game was killed or none began.
play_one_game() {
    local before tries=0
    before=$(newest_game)
    until game_began_after "$before"; do
        alive && [ $tries -lt 20 ] || return 1
        bet_button $((1 + RANDOM % 2))
        tries=$((tries + 1))
        wait_while_alive 2 game_began_after "$before" || true
    done
    wait_while_alive 30 newest_is_not "$before"
}

# Plays games until one wins, gambles its win on one card after another (or takes it), and goes
# on until the kill. The killer was armed by the caller ($1 = 1) or is armed once a gamble has
# begun (or after four games without one, so that the journal's last ten always reach back to the
# restart).
gamble_run() {
    local armed=$1 games=0 cards tries
    lines_button 5 # 9 lines, the most wins
    while alive; do
        if [ "$armed" = 0 ] && [ $games -ge 4 ]; then
            arm_killer $((RANDOM % 40))
            armed=1
        fi
        games=$((games + 1))
        play_one_game || continue
        [ "$(field "$(newest_game)" win)" -gt 0 ] || continue
        tries=0
        # No offer comes after a win that starts free games: a few presses, then the next game.
        while alive && [ "$(value_of Gambled)" = 0 ] && [ $tries -lt 3 ]; do
            click 85 546 # Double Up
            tries=$((tries + 1))
            wait_while_alive 1 gamble_begun || true
        done
        if [ "$armed" = 0 ] && gamble_begun; then
            arm_killer $((RANDOM % 35))
            armed=1
        fi
        while alive && [ "$(value_of Gambled)" != 0 ]; do
            cards=$(field "$(newest_game)" cards)
            if [ $((RANDOM % 5)) -eq 0 ]; then
                click 405 530 # take the win
            else
                choice_button $((RANDOM % 6))
            fi
            wait_while_alive 2 cards_are_not "$cards" || true
            sleep 0.$((RANDOM % 10))
        done
    done
}

# Opens the operator menu and moves credits in or out until the kill.
menu_run() {
    while alive; do
        wait_while_alive 15 no_game_running || return 0
        click 668 56 # Menu
        case $((RANDOM % 4)) in
        0 | 1 | 2)
            click 342 297 # Add Credits
            ;;
        3)
            click 343 322 # Take Out Credits
            sleep 0.$((RANDOM % 5))
            press Return # Yes (or OK when there is nothing to take out)
            ;;
        esac
        sleep 0.$((RANDOM % 10))
        click 442 470 # Exit
    done
}

# ---- The run -------------------------------------------------------------------------------------

start_xvfb 800x600 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
echo "kill test: $kills_wanted kills, seed $seed"

declare -A at_kill=() after_restart=()
start_game_to_kill
snapshot after_restart
started=$SECONDS
while [ "$kills" -lt "$kills_wanted" ]; do
    money after_restart
    if [ "$REPLY" -lt 300 ] || [ $((RANDOM % 4)) -eq 0 ]; then
        kind=menu
        menu_interrupted=$((menu_interrupted + 1))
        arm_killer $((RANDOM % 25))
        menu_run
    elif [ $((RANDOM % 2)) -eq 0 ]; then
        kind=autoplay
        autoplay_kills=$((autoplay_kills + 1))
        lines_button $((1 + RANDOM % 5))
        bet_button 1 # a game at once, then autoplay goes on from the next
        click 758 16 # Auto-Play
        arm_killer $((RANDOM % 50))
    else
        kind=gamble
        gamble_kills=$((gamble_kills + 1))
        if [ $((RANDOM % 3)) -eq 0 ]; then
            arm_killer $((RANDOM % 50))
            gamble_run 1
        else
            gamble_run 0
        fi
    fi
    set +e
    wait "$killer_pid"
    wait "$wrapper_pid"
    status=$(cat "$work/game.status")
    set -e
    killer_pid=
    game_pid=
    kills=$((kills + 1))
    [ -n "${VELMORA_KILL_TRACE:-}" ] && echo "kill $kills: $kind at $SECONDS s" >&2
    [ "$status" -eq 137 ] || note_failure "the game ended with status $status before the kill ($kind): $(cat "$work/game.err")"
    snapshot at_kill
    check_run after_restart at_kill

    start_game_to_kill
    snapshot after_restart
    check_restart at_kill after_restart
    [ -n "${VELMORA_KILL_TRACE:-}" ] && echo "  restarted and checked at $SECONDS s" >&2
    if [ $((kills % 10)) -eq 0 ]; then
        echo "  $kills kills, $completed games completed after a restart, $gambles_interrupted gambles interrupted, failures: $failures ($((SECONDS - started)) s)"
    fi
done
kill -9 "$game_pid" 2>/dev/null || true
wait "$wrapper_pid" || true
game_pid=

echo "kills: $kills (autoplay $autoplay_kills, gamble $gamble_kills, operator menu $menu_interrupted)"
echo "games completed after a restart: $completed"
echo "gambles interrupted: $gambles_interrupted"
echo "games counted: ${after_restart[GamesPlayed]:-0}, CredIn ${after_restart[CredIn]:-0}, CredOut ${after_restart[CredOut]:-0}, CredPlayed ${after_restart[CredPlayed]:-0}, CredWon ${after_restart[CredWon]:-0}"
# A run that never put credits on or played a game has checked nothing of the games: the clicks
# missed their buttons.
[ "${after_restart[CredIn]:-0}" -gt 0 ] && [ "${after_restart[GamesPlayed]:-0}" -gt 0 ] \
    || note_failure "no credits were put on or no game was played: do the clicks still hit their buttons?"
echo "failures: $failures"
echo "time: $((SECONDS - started)) s, seed $seed"
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
