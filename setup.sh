#!/usr/bin/env bash
# Velmora set-up on Debian 12: installs what is missing, builds, then plays or tests.
#   ./setup.sh play   install what the game needs, build the game alone and start it
#   ./setup.sh test   install what the tests need too, build with warnings as errors and run the
#                     whole test suite
set -euo pipefail

cd "$(dirname "$0")"

# What building the game takes.
PLAY_PACKAGES=(build-essential cmake pkg-config libpng-dev libfreetype-dev libsdl2-dev libx11-dev libxext-dev)
# What the tests take beside: GoogleTest; Xvfb, xdotool and ImageMagick for the end-to-end tests;
# the install test's validators, dpkg-dev and lintian for the package, and the font packages the
# installed game draws its text with; the code checks.
TEST_PACKAGES=("${PLAY_PACKAGES[@]}" googletest libgtest-dev libgmock-dev xvfb xdotool xauth imagemagick
    desktop-file-utils appstream man-db dpkg-dev file lintian fonts-dejavu-core fonts-liberation2
    clang-format clang-tidy)
BUILD_DIR=build

say() { printf '==> %s\n' "$*"; }

usage() {
    cat <<'EOF'
usage: ./setup.sh play    install what the game needs, build the game and start it
       ./setup.sh test    install what the tests need too, build with warnings as errors and
                          run the test suite
EOF
}

# Installs those of the packages given that are missing (as root), or says how.
install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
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

configure() {
    say "configuring in $BUILD_DIR/"
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# Builds the targets given, or everything.
build() {
    local targets=()
    (($#)) && targets=(--target "$@")
    say "building ${*:-everything} with $(nproc) jobs"
    cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

case "${1:-}" in
play)
    install_missing "${PLAY_PACKAGES[@]}"
    # A new build folder leaves the tests out (GoogleTest may not be there); one that ./setup.sh
    # test made keeps them, built as they were.
    if [[ -f "$BUILD_DIR/CMakeCache.txt" ]]; then configure; else configure -DVELMORA_TESTS=OFF; fi
    build velmora
    say "starting $BUILD_DIR/velmora"
    exec "$BUILD_DIR/velmora"
    ;;
test)
    install_missing "${TEST_PACKAGES[@]}"
    configure -DVELMORA_WERROR=ON -DVELMORA_TESTS=ON
    build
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
