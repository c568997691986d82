#!/usr/bin/env bash
# The real game under Xvfb: put credits on through the operator menu, choose 9 lines, play one
# game with the first bet button, check what the settings files hold, check the reels are drawn,
# then play with the keys (Space plays, V switches the sound off, M and Escape open and close the
# menu, P and Escape the score card, A autoplay), and quit with the quit button. Then once more with
# --windowed on a larger screen: a normal window of the game's own size, resized to a shape unlike
# the game's, and the same game played by clicking through the scaled picture. Also: a second
# copy says in a box and on stderr that the game is already running and ends, a missing picture
# stops the game before it writes anything, a missing sound gets one line and the game starts
# without it, and no display gives a one-line message.
#
# Usage: bash e2e_game.sh <source dir> <build dir>

set -euo pipefail

src=${1:?source dir}
build=${2:?build dir}
source "$src/scripts/game_session.sh"

require_tools "CI installs xvfb, xdotool and imagemagick" Xvfb xdotool convert import compare
begin_game_session "$src" "$build/velmora"

# ---- Without a display: one line on stderr, exit status 1, nothing written -----------------
set +e
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "without a display the game should exit 1, it exited $status"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display: expected one line, got: $(cat "$work/nodisplay.err")"
[ ! -e "$XDG_CONFIG_HOME/velmora/Velmora.ini" ] || fail "without a display the game wrote settings"
echo "ok: no display -> $(cat "$work/nodisplay.err")"

# ---- A missing picture: named on stderr, exit 1, no settings written ------------------------
broken="$work/assets"
cp -r "$src/assets" "$broken"
rm "$broken/markers/line7_off.png"
set +e
VELMORA_ASSETS="$broken" "$bin" >"$work/broken.out" 2>"$work/broken.err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "with a missing asset the game should exit 1, it exited $status"
grep -q "line7_off.png" "$work/broken.err" || fail "the message does not name the missing file: $(cat "$work/broken.err")"
# The single-instance lock file lives in the settings folder; nothing else may be there.
[ ! -e "$XDG_CONFIG_HOME/velmora" ] || [ -z "$(ls -A "$XDG_CONFIG_HOME/velmora" | grep -vx velmora.lock)" ] \
    || fail "with a missing asset the game wrote settings"
echo "ok: missing asset -> $(cat "$work/broken.err")"

# ---- The game under Xvfb ----------------------------------------------------------------------
start_xvfb 800x600 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# ---- A missing sound: one line on stderr, and the game starts without it ----------------------
quiet="$work/assets-without-win-sound"
cp -r "$src/assets" "$quiet"
rm "$quiet/sounds/QL-Win.wav"
XDG_CONFIG_HOME="$work/config-without-win-sound" VELMORA_ASSETS="$quiet" start_game quiet
reels_drawn quiet || fail "without the win sound the game did not draw its reels: $(cat "$work/quiet.err")"
stop_game
[ "$(wc -l <"$work/quiet.err")" -eq 1 ] && grep -q "QL-Win.wav" "$work/quiet.err" \
    || fail "a missing sound should get one line naming it, got: $(cat "$work/quiet.err")"
echo "ok: missing sound -> $(cat "$work/quiet.err")"

start_game game
reels_drawn game || fail "the game did not draw its reels: $(cat "$work/game.err")"
sleep 0.3

# A second copy on the same settings says that Velmora is already running, in one line on stderr
# and in a small box on the screen, and ends once the box is answered (its OK button), without
# touching the running one; also when it has another runtime folder or none. Nothing on stdout.
# The box is the part of the screen that changes when the second copy starts (the game stands
# still meanwhile): a window of the window system's own, which xdotool does not list.
private_folder "$work/run2"
import -window root "$work/without-box.png"
box_shown() {
    import -window root "$work/with-box.png"
    compare "$work/without-box.png" "$work/with-box.png" -compose src -highlight-color white \
        -lowlight-color black "$work/box-diff.png" 2>/dev/null || true
    read -r box_width box_height box_x box_y < <(convert "$work/box-diff.png" -trim -format '%w %h %X %Y' info:)
    [ "$box_width" -gt 100 ] && [ "$box_width" -lt 500 ] && [ "$box_height" -gt 50 ] && [ "$box_height" -lt 300 ]
}
box_gone() {
    import -window root "$work/now.png"
    compare -metric AE "$work/without-box.png" "$work/now.png" null: 2>/dev/null
}
for runtime in "$XDG_RUNTIME_DIR" "$work/run2" ""; do
    if [ -n "$runtime" ]; then
        XDG_RUNTIME_DIR="$runtime" timeout 30 "$bin" >"$work/second.out" 2>"$work/second.err" &
    else
        env -u XDG_RUNTIME_DIR timeout 30 "$bin" >"$work/second.out" 2>"$work/second.err" &
    fi
    second_pid=$!
    wait_for 100 box_shown || fail "a second copy (runtime folder '$runtime') showed no box: $(cat "$work/second.err")"
    kill -0 "$second_pid" || fail "a second copy (runtime folder '$runtime') ended before its box was answered"
    # OK is centred at the box's foot.
    xdotool mousemove --sync $((box_x + box_width / 2)) $((box_y + box_height - 28)) click 1
    pointer_at=
    set +e
    wait "$second_pid"
    status=$?
    set -e
    [ "$status" -eq 0 ] || fail "a second copy (runtime folder '$runtime') should exit 0 once its box is answered, it exited $status"
    [ ! -s "$work/second.out" ] && [ "$(wc -l <"$work/second.err")" -eq 1 ] \
        && grep -q "Velmora is already running" "$work/second.err" \
        || fail "a second copy (runtime folder '$runtime') should say only that Velmora is already running, said: $(cat "$work/second.out" "$work/second.err")"
    kill -0 "$game_pid" || fail "the running game ended when a second copy started"
    wait_for 30 box_gone || fail "the second copy's box stayed on the screen"
done
echo "ok: a second copy showed a box and ended -> $(cat "$work/second.err")"

# The host maps the game area 1:1 on an 800 x 600 screen.
play_first_game click
check_reels_on_screen

# ---- The keys, pressed as a player presses them -----------------------------------------------
key() {
    xdotool key "$1"
    sleep 0.3
}
# The colour (RRGGBB) of one pixel of the screen.
pixel() {
    import -window root "$work/pixel.png"
    convert "$work/pixel.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }
face=D4D0C8 # the face of the menu and of the score card's exit button

key space # plays the lit bet (1) at the chosen 9 lines
wait_for 50 grep -q "^GamesPlayed= 2$" "$games_ini" || fail "Space played no game: $(cat "$games_ini")"
grep -q "^CredPlayed=18$" "$ini" || fail "CredPlayed is not 18 after Space: $(cat "$ini")"
echo "ok: Space played a game"
sleep 4.5

key v
wait_for 30 grep -q "^Sound=off$" "$ini" || fail "V did not switch the sound off: $(cat "$ini")"
grep -q "^CredIn=1000$" "$ini" || fail "the meters changed with the sound setting: $(cat "$ini")"
echo "ok: V switched the sound off and it is kept"

# The menu's face shows left of its Exit button, over the reels otherwise.
key m
wait_for 30 pixel_is 324 470 "$face" || fail "M did not open the menu (pixel $(pixel 324 470))"
key Escape
wait_for 30 pixel_is_not 324 470 "$face" || fail "Escape did not close the menu"
echo "ok: M opened the menu and Escape closed it"

# The score card's exit button shows where the game area is plain otherwise.
key p
wait_for 30 pixel_is 694 556 "$face" || fail "P did not open the score card (pixel $(pixel 694 556))"
import -window root "$work/card.png"
key Escape
wait_for 30 pixel_is_not 694 556 "$face" || fail "Escape did not close the score card"
echo "ok: P opened the score card and Escape closed it"

key a
wait_for 100 grep -q "^GamesPlayed= [3-9]$" "$games_ini" || fail "A started no autoplay: $(cat "$games_ini")"
key a
echo "ok: A switched autoplay on and off ($(grep GamesPlayed "$games_ini"))"
sleep 4.5

quit_game click || fail "the game did not end on the quit button"
[ "$game_status" -eq 0 ] || fail "the game exited $game_status: $(cat "$work/game.err")"
echo "ok: quit with status 0"
echo "startup: $(grep first-frame "$work/game.out")"

# ---- --windowed on a larger screen ------------------------------------------------------------
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
start_xvfb 1280x1024 "$work/xvfb-large.log" || fail "the larger Xvfb did not start: $(cat "$work/xvfb-large.log")"
export XDG_CONFIG_HOME="$work/config-windowed"
settings_files
start_game windowed --windowed
reels_drawn windowed || fail "--windowed: the game did not draw its reels: $(cat "$work/windowed.err")"
window=$(xdotool search --onlyvisible --name '^Velmora$' | head -1)
[ -n "$window" ] || fail "--windowed: no visible window named Velmora"

# Sets x, y, width and height to the window's geometry as the X server has it.
read_geometry() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    x=$X y=$Y width=$WIDTH height=$HEIGHT
}
read_geometry
# A window of the game's size (1x leaves room on this screen), not the whole screen.
[ "$width" -eq 800 ] && [ "$height" -eq 600 ] || fail "--windowed: the window is ${width}x$height, not 800x600"
echo "ok: --windowed opened an 800x600 window at $x,$y on a 1280x1024 screen"

# Resized (no window manager here: the X server does it at once) to a shape wider than the
# game's: the game area is scaled by 780/600 = 1.3 to 1040 x 780 and centred, 90 px either side.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1220 780
wait_for 30 bash -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1220x780'" \
    || fail "--windowed: the window was not resized: $(xdotool getwindowgeometry "$window")"
sleep 0.5
scale=1.3 left=90 top=0
# Clicks a position of the 800 x 600 game area, through the scaled window.
click_scaled() {
    local wx wy
    wx=$(awk -v g="$1" -v s="$scale" -v o="$left" 'BEGIN { printf "%d", g * s + o + s / 2 }')
    wy=$(awk -v g="$2" -v s="$scale" -v o="$top" 'BEGIN { printf "%d", g * s + o + s / 2 }')
    xdotool mousemove --sync --window "$window" "$wx" "$wy"
    sleep 0.1
    xdotool click 1
    sleep 0.4
}
play_first_game click_scaled --windowed
# The reels, scaled, inside the window; the bands beside the game area are the plain border.
import -window "$window" "$work/windowed.png"
spread=$(picture_spread "$work/windowed.png" 946x499+137+140)
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "--windowed: the scaled reel area is flat ($spread)"
border=$(picture_spread "$work/windowed.png" 80x780+0+0)
awk -v s="$border" 'BEGIN { exit !(s < 0.01) }' || fail "--windowed: the band left of the game is not plain ($border)"
echo "ok: --windowed played a game through the window scaled by $scale (reels $spread, border $border)"
quit_game click_scaled || fail "--windowed: the game did not end on the quit button"
[ "$game_status" -eq 0 ] || fail "--windowed: the game exited $game_status: $(cat "$work/windowed.err")"
[ ! -s "$work/windowed.err" ] || fail "--windowed: the game complained: $(cat "$work/windowed.err")"
echo "ok: --windowed quit with status 0"

# The window's size is kept (under [options], not with the meters): the next --windowed start
# opens at it. F11 then covers the screen and Alt+Enter brings the window back at that size.
grep -q "^WindowSize=1220x780$" "$ini" || fail "--windowed: the window's size was not kept: $(cat "$ini")"
start_game windowed-again --windowed
reels_drawn windowed-again || fail "--windowed again: no reels: $(cat "$work/windowed-again.err")"
window=$(xdotool search --onlyvisible --name '^Velmora$' | head -1)
read_geometry
[ "$width" -eq 1220 ] && [ "$height" -eq 780 ] \
    || fail "--windowed again: the window opened at ${width}x$height, not at the kept 1220x780"
has_size() {
    read_geometry
    [ "$width" -eq "$1" ] && [ "$height" -eq "$2" ]
}
xdotool mousemove --sync --window "$window" 600 400
xdotool key F11
wait_for 30 has_size 1280 1024 || fail "F11 did not cover the screen: the window is ${width}x$height"
xdotool key alt+Return
wait_for 30 has_size 1220 780 || fail "Alt+Enter did not bring back the window: it is ${width}x$height"
echo "ok: the window opened at its kept size, F11 covered the screen and Alt+Enter brought it back"
sleep 0.5
quit_game click_scaled || fail "--windowed again: the game did not end on the quit button"
[ "$game_status" -eq 0 ] || fail "--windowed again: the game exited $game_status"
echo "PASS"
