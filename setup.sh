#!/usr/bin/env bash
# Velmora set-up on Debian 12: installs what is missing, builds, then plays or tests.
#   ./setup.sh play   build and start the game
#   ./setup.sh test   build with warnings as errors and run the whole test suite
set -euo pipefail

cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libpng-dev libfreetype-dev libsdl2-dev libx11-dev libxext-dev
    googletest libgtest-dev libgmock-dev xvfb xdotool xauth imagemagick
    desktop-file-utils appstream man-db dpkg-dev file clang-format clang-tidy)
BUILD_DIR=build

say() { printf '==> %s\n' "$*"; }

usage() {
    cat <<'EOF'
usage: ./setup.sh play    build Velmora and start it
       ./setup.sh test    build with warnings as errors and run the test suite
EOF
}

install_missing() {
    local missing=() pkg
    for pkg in "${PACKAGES[@]}"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" != "install ok installed" ]]; then
            missing+=("$pkg")
        fi
    done
    if ((${#missing[@]} == 0)); then
        say "all needed packages are installed"
        return
    fi
    say "missing packages: ${missing[*]}"
    if ((EUID != 0)); then
        printf 'Install them first, then run this again:\n  sudo apt-get install -y %s\n' "${missing[*]}" >&2
        exit 1
    fi
    say "installing them with apt-get"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

configure_and_build() {
    say "configuring in $BUILD_DIR/"
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    say "building with $(nproc) jobs"
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

case "${1:-}" in
play)
    install_missing
    configure_and_build
    say "starting $BUILD_DIR/velmora"
    exec "$BUILD_DIR/velmora"
    ;;
test)
    install_missing
    configure_and_build -DVELMORA_WERROR=ON
    say "running the tests"
    status=0
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 || status=$?
    if ((status == 0)); then say "all tests passed"; else say "some tests failed (ctest status $status)"; fi
    exit "$status"
    ;;
-h | --help | help)
    usage
    ;;
*)
    usage >&2
    exit 2
    ;;
esac
