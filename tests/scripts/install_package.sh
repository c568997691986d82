#!/usr/bin/env bash
# The game as a desktop user gets it: `cmake --install` into a scratch DESTDIR lays out the
# programs (in games/), the pictures and sounds (not the fonts: the installed game takes the
# system's), the desktop entry, the icons, the AppStream metainfo, the compressed man pages, the
# copyright file and the changelog; the desktop entry and the metainfo pass their validators;
# both man pages render without a warning and list what they should (the game's keys among
# them); the options answer as documented. The installed tree is then moved elsewhere and
# started under Xvfb from another folder, with no way to reach the build tree's assets: it finds
# its own beside its binary and the fonts in the system's folders; a lone copy of the binary
# finds its data through XDG_DATA_DIRS, and with no data folder at all it stops with one line
# naming where it looked. Last, `cpack -G DEB` builds the Debian package, whose dependencies must
# come from the libraries the programs link plus Debian's font packages, lintian must find no
# error in it, and velmora-math and the game run from the package extracted into a scratch
# folder.
#
# Usage: bash install_package.sh <source dir> <build dir>

set -euo pipefail

src=${1:?source dir}
build=${2:?build dir}
source "$src/scripts/game_session.sh"

for program in velmora velmora-math; do
    [ -x "$build/$program" ] || fail "no $program in $build (build the velmora and velmora-math targets)"
done
require_tools "setup.sh installs desktop-file-utils, appstream, man-db, dpkg-dev, file, lintian, xvfb, xdotool" \
    desktop-file-validate appstreamcli man dpkg-deb dpkg-shlibdeps file lintian cpack Xvfb xdotool

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

begin_session

# ---- cmake --install into a scratch DESTDIR ---------------------------------------------------
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$work/install.log")"
usr="$stage/usr"
app_id=org.velmora.Velmora
for file in games/velmora games/velmora-math \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/man/man6/velmora.6.gz share/man/man1/velmora-math.1.gz \
    share/doc/velmora/copyright share/doc/velmora/changelog.gz \
    share/velmora/title.png share/velmora/sounds/QL-Win.wav; do
    [ -f "$usr/$file" ] || fail "cmake --install did not lay out $file"
done
[ -x "$usr/games/velmora" ] && [ -x "$usr/games/velmora-math" ] || fail "the installed programs are not executable"
[ ! -e "$usr/bin" ] || fail "cmake --install put something in bin/: $(ls "$usr/bin")"
# Only what the game loads goes into its data folder, and the fonts are the system's.
for stray in preview.png icons LICENSES.md fonts; do
    [ ! -e "$usr/share/velmora/$stray" ] || fail "share/velmora holds $stray, which the installed game does not load"
done
grep -q "^License: Expat" "$usr/share/doc/velmora/copyright" \
    || fail "the copyright file does not give the game's own licence"
zcat "$usr/share/doc/velmora/changelog.gz" | head -1 | grep -q "^velmora ($version) " \
    || fail "the changelog does not begin with version $version: $(zcat "$usr/share/doc/velmora/changelog.gz" | head -1)"
for size in 48 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," \
        || fail "the ${size} px icon is not a ${size} x ${size} PNG: $(file -b "$icon" 2>&1)"
done
echo "ok: cmake --install laid out $(find "$stage" -type f | wc -l) files"

# ---- Desktop entry and metainfo --------------------------------------------------------------
desktop="$usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" >"$work/desktop.out" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.out")"
[ ! -s "$work/desktop.out" ] || fail "desktop-file-validate has remarks: $(cat "$work/desktop.out")"
# What the entry starts and shows is there once installed.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
[ -x "$usr/games/${exec_line%% *}" ] || fail "the desktop entry runs '$exec_line', which is not in games/"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "the desktop entry's icon '$icon_name' is not installed"
grep -q "^Exec=velmora --windowed$" "$desktop" || fail "the desktop entry has no windowed action"

metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" >"$work/metainfo.out" 2>&1 \
    || fail "appstreamcli validate: $(cat "$work/metainfo.out")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch the installed desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not list version $version"
echo "ok: desktop entry and metainfo validate"

# ---- Man pages ---------------------------------------------------------------------------------
for page in man6/velmora.6.gz man1/velmora-math.1.gz; do
    name=$(basename "$page" .gz)
    name=${name%.*}
    MANWIDTH=80 man -l "$usr/share/man/$page" >"$work/man.txt" 2>"$work/man.err" \
        || fail "man -l $page failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
    MANWIDTH=80 man --warnings -l "$usr/share/man/$page" 2>"$work/man.warn" >/dev/null || true
    [ ! -s "$work/man.warn" ] || fail "man --warnings -l $page: $(cat "$work/man.warn")"
    grep -q "^NAME" "$work/man.txt" && grep -qE "^ *$name +- " "$work/man.txt" \
        || fail "$page renders without its NAME section: $(head -5 "$work/man.txt")"
    grep -q "Velmora $version" "$work/man.txt" || fail "$page does not show version $version"
    grep -q -- "--version" "$work/man.txt" || fail "$page does not document --version"
    cp "$work/man.txt" "$work/$name.txt"
done
grep -q -- "--windowed" "$work/velmora.txt" || fail "velmora(6) does not document --windowed"
# The keys: a section of their own, every key of the game's --help in it.
sed -n '/^KEYS/,/^[A-Z]/p' "$work/velmora.txt" >"$work/keys.txt"
for key in "Space, Enter" "Alt+F4" "H, D, S, C" "Left, Right" "Escape"; do
    grep -qF -- "$key" "$work/keys.txt" || fail "velmora(6) has no KEYS section naming $key: $(head -20 "$work/keys.txt")"
done
echo "ok: both man pages render"

# ---- The installed tree, moved away from where it was installed -------------------------------
tree="$work/elsewhere/velmora-tree"
mkdir -p "$(dirname "$tree")"
mv "$usr" "$tree"
elsewhere="$work/cwd"
mkdir -p "$elsewhere" "$work/empty"

# A program run with the env command in clean_env has nothing in its environment that leads to
# the build tree: no VELMORA_ASSETS, and data folders that hold nothing (or $data_dirs).
clean_environment() {
    clean_env=(env -u VELMORA_ASSETS HOME="$work/home" XDG_DATA_HOME="$work/empty"
        XDG_DATA_DIRS="${data_dirs:-$work/empty}" XDG_CONFIG_HOME="$work/config"
        XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy)
}
# Runs the program in $1 with the remaining arguments from another folder, in the clean environment.
run_clean() {
    clean_environment
    (cd "$elsewhere" && exec "${clean_env[@]}" "$@")
}
private_folder "$work/run"

# The options, on the installed programs: a table of arguments, exit status, and what the
# output must hold ("-" for nothing on stdout).
check_option() {
    local program=$1 arguments=$2 want_status=$3 want_out=$4 status
    set +e
    # shellcheck disable=SC2086 # the arguments are split on purpose
    run_clean "$tree/games/$program" $arguments >"$work/opt.out" 2>"$work/opt.err"
    status=$?
    set -e
    [ "$status" -eq "$want_status" ] || fail "$program $arguments: exit status $status, not $want_status"
    if [ "$want_status" -eq 2 ]; then
        [ "$(wc -l <"$work/opt.err")" -eq 1 ] || fail "$program $arguments: not one line on stderr: $(cat "$work/opt.err")"
        [ ! -s "$work/opt.out" ] || fail "$program $arguments: wrote to stdout: $(cat "$work/opt.out")"
    else
        [ ! -s "$work/opt.err" ] || fail "$program $arguments: wrote to stderr: $(cat "$work/opt.err")"
        grep -q -- "$want_out" "$work/opt.out" || fail "$program $arguments: '$want_out' not in: $(cat "$work/opt.out")"
    fi
}
check_option velmora "--version" 0 "^velmora $version, pay tables SHA-256 [0-9a-f]\{64\}\$"
check_option velmora "--help" 0 "--windowed"
check_option velmora "--help" 0 "Alt+F4"
check_option velmora "-h" 0 "Usage:"
check_option velmora "--bogus" 2 -
check_option velmora "--windowed=yes" 2 -
check_option velmora "--windowed extra" 2 -
check_option velmora-math "--version" 0 "^velmora-math $version\$"
check_option velmora-math "--help" 0 "--version"
check_option velmora-math "--bogus" 2 -
[ "$(run_clean "$tree/games/velmora" --version | wc -l)" -eq 1 ] || fail "velmora --version is more than one line"
echo "ok: --help, --version and bad options"

# A lone copy of the game with no data folder: one line naming every place it looked, none of
# them in the source or build tree, exit 1, and no settings written.
mkdir -p "$work/lone"
cp "$tree/games/velmora" "$work/lone/velmora"
set +e
run_clean "$work/lone/velmora" >"$work/lone.out" 2>"$work/lone.err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "a lone copy without data should exit 1, it exited $status: $(cat "$work/lone.err")"
[ "$(wc -l <"$work/lone.err")" -eq 1 ] || fail "a lone copy without data: not one line: $(cat "$work/lone.err")"
grep -q "$work/lone/assets" "$work/lone.err" && grep -q "$work/empty/velmora" "$work/lone.err" \
    || fail "the message does not name where the game looked: $(cat "$work/lone.err")"
! grep -q -e "$src" -e "$build" "$work/lone.err" || fail "the game looked in the source or build tree: $(cat "$work/lone.err")"
[ ! -e "$work/config/velmora/Velmora.ini" ] || fail "a lone copy without data wrote settings"
echo "ok: no data anywhere -> $(cat "$work/lone.err")"

start_xvfb 1024x768 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# Starts the program in $1 (more arguments follow) from another folder in the clean environment,
# waits for its reels and checks that it said nothing on stderr. The subshell becomes the program
# (exec), so that game_pid is its id.
play_until_reels() {
    local what=$1
    shift
    clean_environment
    (cd "$elsewhere" && exec "${clean_env[@]}" VELMORA_REPORT_STARTUP=1 "$@" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    reels_drawn game 200 || fail "$what: the game did not draw its reels: $(cat "$work/game.err")"
    [ ! -s "$work/game.err" ] || fail "$what: the game complained: $(cat "$work/game.err")"
}

play_until_reels "the moved installed tree" "$tree/games/velmora"
# The desktop entry's StartupWMClass names the window's class, so docks match the two.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$tree/share/applications/$app_id.desktop")
xdotool search --classname "^$wm_class\$" >/dev/null || fail "no window of class '$wm_class', as the desktop entry says"
stop_game
echo "ok: the installed game, moved elsewhere, started from $elsewhere"

data_dirs="$work/empty:$tree/share" play_until_reels "a lone copy through XDG_DATA_DIRS" "$work/lone/velmora"
stop_game
echo "ok: a lone copy found its data through XDG_DATA_DIRS"

# ---- The Debian package ------------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || fail "cpack -G DEB failed: $(tail -20 "$work/cpack.log")"
deb=$(ls "$work"/pkg/velmora_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb: $(tail -5 "$work/cpack.log")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
contact=$(sed -n 's/^VELMORA_PACKAGE_CONTACT:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] \
    || fail "the package's maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not VELMORA_PACKAGE_CONTACT '$contact'"
depends=$(dpkg-deb -f "$deb" Depends)
# Worked out by dpkg-shlibdeps from what the programs link, with versions, and the fonts.
depended=$(sed 's/, */\n/g' <<<"$depends" | awk '{ print $1 }')
for package in libc6 libstdc++6 libpng16-16 libfreetype6 libsdl2-2.0-0 libx11-6 libxext6 \
    fonts-dejavu-core fonts-liberation2; do
    grep -Fxq "$package" <<<"$depended" || fail "the package does not depend on $package: $depends"
done
for library in libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
    ! grep -Fxq "$library" <<<"$depended" || fail "the package still depends on $library, which the game no longer uses: $depends"
done
grep -q "(>= " <<<"$depends" || fail "the dependencies carry no versions (not from shlibdeps?): $depends"
dpkg-deb -c "$deb" >"$work/contents.txt"
for file in ./usr/games/velmora ./usr/games/velmora-math ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/velmora.png \
    ./usr/share/man/man6/velmora.6.gz ./usr/share/doc/velmora/copyright ./usr/share/velmora/title.png; do
    grep -q " $file\$" "$work/contents.txt" || fail "the package does not hold $file"
done
! grep -q -e " ./usr/bin/" -e "\.ttf\$" "$work/contents.txt" \
    || fail "the package holds programs outside /usr/games or fonts of its own: $(grep -e " ./usr/bin/" -e "\.ttf\$" "$work/contents.txt")"

# lintian, as Debian checks a package: no error. What it says (warnings, notes) is shown.
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian finds errors in $(basename "$deb"):
$(cat "$work/lintian.txt")"
if grep -q "^[WI]:" "$work/lintian.txt"; then
    echo "lintian says: $(grep "^[WI]:" "$work/lintian.txt")"
fi
echo "ok: lintian finds no error in $(basename "$deb")"
extracted="$work/extracted"
dpkg-deb -x "$deb" "$extracted"
check_version=$(run_clean "$extracted/usr/games/velmora-math" --version)
[ "$check_version" = "velmora-math $version" ] || fail "the packaged velmora-math says '$check_version'"
run_clean "$extracted/usr/games/velmora-math" simulate --games 20000 --threads 1 >"$work/math.out" 2>&1 \
    || fail "the packaged velmora-math failed: $(cat "$work/math.out")"
grep -qi "return" "$work/math.out" || fail "the packaged velmora-math printed no return: $(cat "$work/math.out")"
play_until_reels "the extracted package" "$extracted/usr/games/velmora"
stop_game
echo "ok: $(basename "$deb") built (Depends: $depends); velmora-math and the game run from it"
echo "PASS"
