#!/usr/bin/env bash
# windows/deps.sh CACHE_DIR: SDL2 and SDL2_mixer for 64-bit Windows, built with mingw-w64 from
# Debian's own source packages at the versions pinned below, installed into CACHE_DIR/prefix.
# Built once: a second run with the same versions and toolchain does nothing.
# Needs a deb-src entry for Debian's archive (windows/sources.sh adds one).
set -euo pipefail
cache=${1:?usage: windows/deps.sh CACHE_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$src/cmake/mingw-w64-x86_64.cmake

# The source packages' versions: those of Debian 12's own SDL libraries.
SDL_VERSION=2.26.5+dfsg-1
MIXER_VERSION=2.6.2+dfsg-2

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
stamp=$prefix/built-from
want="libsdl2=$SDL_VERSION libsdl2-mixer=$MIXER_VERSION $(sha256sum "$toolchain" "$0" | cut -c1-16 | tr '\n' ' ')"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
rm -rf "$prefix" "$cache/src" "$cache/work"
mkdir -p "$cache/src" "$cache/work"

# apt checks each file against the archive's signed index.
(cd "$cache/src" && apt-get source -qq "libsdl2=$SDL_VERSION" "libsdl2-mixer=$MIXER_VERSION" >/dev/null)
sdl_src=$(find "$cache/src" -maxdepth 1 -type d -name 'libsdl2-2*' | head -n1)
mixer_src=$(find "$cache/src" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -n1)
[[ -d $sdl_src && -d $mixer_src ]] || { echo "windows/deps.sh: the sources did not unpack" >&2; exit 1; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
jobs=$(nproc)

# SDL as a static library: the game is one program with nothing beside it but its data.
cmake -S "$sdl_src" -B "$cache/work/sdl" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF >/dev/null
nice cmake --build "$cache/work/sdl" -j"$jobs" >/dev/null
cmake --install "$cache/work/sdl" >/dev/null

# SDL_mixer with only what the game plays: WAV effects and Ogg Vorbis through its built-in
# decoder; no MIDI, no other formats, nothing loaded at run time.
cmake -S "$mixer_src" -B "$cache/work/mixer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_VORBIS=STB >/dev/null
nice cmake --build "$cache/work/mixer" -j"$jobs" >/dev/null
cmake --install "$cache/work/mixer" >/dev/null

echo "$want" > "$stamp"
