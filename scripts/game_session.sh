# Sourced by the scripts that run the real game under a virtual X server: the end-to-end tests in
# tests/scripts/ and the measuring scripts in bench/. The steps they all take live here: a scratch
# folder that goes when the script ends, however it ends, together with the game and the X server;
# the game's settings and runtime folders inside it; starting the game and waiting for its reels;
# pressing Quit until the game ends; and its exit status.
#
# A script names the game in bin (begin_game_session does) and may start Xvfb with start_xvfb.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# fail MESSAGE: says FAIL and the message on stderr and ends the script with status 1.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# require_tools HINT TOOL...: fails naming the first tool that is not installed; HINT says what
# installs them.
require_tools() {
    local hint=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing ($hint)"
    done
}

# begin_session: makes the scratch folder $work and, for when the script ends, arranges that the
# game ($game_pid) and Xvfb ($xvfb_pid) are ended and $work is removed. A script with more to end
# traps EXIT itself and calls end_session last.
begin_session() {
    work=$(mktemp -d)
    xvfb_pid=
    game_pid=
    trap end_session EXIT
}

end_session() {
    [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

# begin_game_session SOURCE BINARY: the opening of a script that runs the built game: checks that
# BINARY is there (and names it bin), begins the session and sets the game's environment with the
# assets of the source folder SOURCE.
begin_game_session() {
    bin=$2
    [ -x "$bin" ] || fail "no game binary at $bin (build the velmora target)"
    begin_session
    game_environment "$1/assets"
}

# private_folder DIR: a folder only its owner may enter, as a runtime folder has to be.
private_folder() {
    mkdir -p "$1"
    chmod 700 "$1"
}

# game_environment ASSETS: the game keeps its settings in $work/config and its lock in the runtime
# folder $work/run, plays to no sound device and loads its pictures and sounds from ASSETS. Sets
# ini and games_ini (see settings_files).
game_environment() {
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/run"
    export SDL_AUDIODRIVER=dummy
    export VELMORA_ASSETS="$1"
    private_folder "$XDG_RUNTIME_DIR"
    settings_files
}

# settings_files: ini and games_ini name the meters' and the games counter's files under the
# present XDG_CONFIG_HOME.
settings_files() {
    ini="$XDG_CONFIG_HOME/velmora/Velmora.ini"
    games_ini="$XDG_CONFIG_HOME/velmora/Games.ini"
}

# wait_for TENTHS COMMAND...: waits up to TENTHS tenths of a second for the command to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# start_game NAME [ARGUMENT...]: starts the game ($bin) in the background with its start-up
# report on, its output in $work/NAME.out and $work/NAME.err; sets game_pid. Variables set before
# the call reach the game.
start_game() {
    local name=$1
    shift
    VELMORA_REPORT_STARTUP=1 "$bin" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    game_pid=$!
}

# reels_drawn NAME [TENTHS]: waits (15 s unless told) for the game started as NAME to report its
# reels drawn.
reels_drawn() {
    wait_for "${2:-150}" grep -q reels-drawn "$work/$1.out"
}

# reap_game: waits for the game to end and sets game_status to its exit status.
reap_game() {
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=
}

# stop_game: ends the game with SIGTERM, as a desktop does at log-out, and waits for it.
stop_game() {
    kill "$game_pid" 2>/dev/null || true
    reap_game
}

# quit_game CLICK: presses the quit button with the command CLICK (given the position in the
# 800 x 600 game area) until the game ends; Quit is refused while a game is still in progress, so
# on a slow machine it is pressed again. Then reaps the game (game_status); false when it did not
# end.
quit_game() {
    for _ in $(seq 20); do
        "$1" 758 584
        for _ in $(seq 10); do
            kill -0 "$game_pid" 2>/dev/null || {
                reap_game
                return 0
            }
            sleep 0.1
        done
    done
    return 1
}

# click X Y: clicks a point of the screen (on an 800 x 600 screen the game area lies there 1:1).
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

# picture_spread IMAGE CROP: the standard deviation of the image's pixels inside CROP (WxH+X+Y);
# near 0 for a plain area.
picture_spread() {
    convert "$1" -crop "$2" -format '%[fx:standard_deviation]' info:
}

# check_reels_on_screen: the reel area of an 800 x 600 screen is not plain: the reels are drawn.
check_reels_on_screen() {
    local spread
    import -window root "$work/shot.png"
    spread=$(picture_spread "$work/shot.png" 728x384+36+108)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the reel area is flat (standard deviation $spread)"
    echo "ok: reels drawn (standard deviation $spread)"
}

# play_first_game CLICK [WHAT]: the opening every end-to-end run makes, clicking with CLICK in
# the game area: 1000 credits on through the operator menu, 9 lines, one game at a bet of 1, and
# the meters saying so; then waits for the spin, the end-of-game delay and the count-up. WHAT
# heads its failures.
play_first_game() {
    local clicker=$1 what=${2:+$2: }
    "$clicker" 668 56  # the Menu button
    "$clicker" 342 297 # "Add Credits" in the operator menu
    "$clicker" 442 470 # "Exit"
    wait_for 30 grep -q "^CredIn=1000$" "$ini" || fail "${what}CredIn is not 1000: $(cat "$ini" 2>/dev/null)"
    "$clicker" 600 520 # 9 lines
    "$clicker" 200 572 # bet 1: starts a game
    wait_for 50 grep -q "^GamesPlayed= 1$" "$games_ini" \
        || fail "${what}no game was counted: $(cat "$games_ini" 2>/dev/null)"
    grep -q "^CredPlayed=9$" "$ini" || fail "${what}CredPlayed is not 9 (not 9 lines?): $(cat "$ini")"
    sleep 4.5
}
