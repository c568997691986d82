# Sourced by the scripts that run the real game under a virtual X server (tests/scripts/e2e_game.sh
# and the measuring scripts in bench/).
#
# start_xvfb WIDTHxHEIGHT [log]: starts Xvfb on a display number it picks itself, waits until it
# accepts connections, exports DISPLAY and sets xvfb_pid (the caller stops the server). Returns 1
# when the server did not start (its messages are in the log, /dev/null by default).
start_xvfb() {
    local size=$1 log=${2:-/dev/null} ready number=
    ready=$(mktemp -u) && mkfifo "$ready" || return 1
    # Xvfb writes its display number to the descriptor once it is ready for clients.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$ready" >"$log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 number <"$ready" || true
    rm -f "$ready"
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
}
