#!/usr/bin/env bash
# Only the SDL host (src/sdlhost/Sdl*), its own tests
# (tests/sdlhost/Sdl*Test.cpp, a program linking SDL) and src/app/main.cpp may include SDL
# headers; everything else must build and run on the headless host.
# Usage: sdl_includes.sh <source dir> [<build dir>]
set -euo pipefail

src=${1:?usage: sdl_includes.sh <source dir> [<build dir>]}

# Prints "file:line:text" for every SDL include in the files given.
find_sdl_includes() {
    grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$@" || true
}

# The matcher must find what it is meant to find, or this test would pass by matching nothing.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
printf '#include <SDL.h>\n' >"$sample/angle.cpp"
printf '  #  include "SDL_mixer.h"\n' >"$sample/quoted.h"
printf '#include <SDL2/SDL_image.h>\n' >"$sample/prefixed.cpp"
printf '#include "platform/Surface.h"\n// #include <SDL.h> only in a comment\nint SDL_like = 0;\n' >"$sample/clean.cpp"
found=$(find_sdl_includes "$sample"/*)
for expected in angle.cpp quoted.h prefixed.cpp; do
    if ! grep -q "/$expected:" <<<"$found"; then
        echo "sdl_includes: the matcher misses the SDL include in the sample $expected" >&2
        exit 1
    fi
done
if grep -q "/clean.cpp:" <<<"$found"; then
    echo "sdl_includes: the matcher flags a file without an SDL include" >&2
    exit 1
fi

cd "$src"
mapfile -d '' files < <(find src tests tools bench -type f \
    \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) \
    ! -path 'src/sdlhost/Sdl*' ! -path 'tests/sdlhost/Sdl*Test.cpp' ! -path 'src/app/main.cpp' -print0 2>/dev/null || true)
if ((${#files[@]} == 0)); then
    echo "sdl_includes: no source files found under $src" >&2
    exit 1
fi

offenders=$(find_sdl_includes "${files[@]}")
if [[ -n "$offenders" ]]; then
    echo "sdl_includes: only src/sdlhost/Sdl*, tests/sdlhost/Sdl*Test.cpp and src/app/main.cpp may include SDL headers:" >&2
    echo "$offenders" >&2
    exit 1
fi
echo "sdl_includes: ${#files[@]} files checked, none includes SDL outside the SDL host"
