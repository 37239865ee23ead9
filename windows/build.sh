#!/usr/bin/env bash
# windows/build.sh NATIVE_BUILD OUT_DIR: the game and the simulator for 64-bit Windows and
# the player's zip, into OUT_DIR, cross-built with mingw-w64. NATIVE_BUILD is the desktop
# build, whose data/ and baked glyphs the Windows game takes. SDL is built once into
# OUT_DIR/deps (windows/deps.sh). Prints the zip's path last.
set -euo pipefail
native=$(cd "${1:?usage: windows/build.sh NATIVE_BUILD OUT_DIR}" && pwd)
out=${2:?usage: windows/build.sh NATIVE_BUILD OUT_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

"$src/windows/deps.sh" "$out/deps"

prefix=$out/deps/prefix
if [ ! -f "$out/game/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$src" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2_mixer_DIR="$prefix/lib/cmake/SDL2_mixer" \
    -DZX_NATIVE_BUILD="$native" -DZX_ZIP_DIR="$out" >/dev/null
fi
nice cmake --build "$out/game" -j"$(nproc)" --target zandorax zandorax-sim windows_zip >/dev/null
cat "$out/game/zip-path"
