#!/usr/bin/env bash
# web/build.sh NATIVE_BUILD OUT_DIR: builds the web page in the build tree OUT_DIR from the
# desktop build NATIVE_BUILD (which holds data/ and the baked glyphs), with Debian's
# emscripten, and stages the page's own files, nothing else, in OUT_DIR/page: the folder to
# serve.
set -euo pipefail
native=$(cd "${1:?usage: web/build.sh NATIVE_BUILD OUT_DIR}" && pwd)
out=${2:?usage: web/build.sh NATIVE_BUILD OUT_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)

# emcc's JavaScript tools find their parser only through Debian's module folder when a
# Node other than Debian's comes first on the PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# A build tree configured from another source (the page once had a CMakeLists.txt of its
# own) starts afresh.
if [ -f "$out/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$out/CMakeCache.txt"; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The same CMakeLists.txt as the desktop's: one build graph, its layers and its warnings.
  emcmake cmake -S "$root" -B "$out" -DZX_NATIVE_BUILD="$native" "${launcher[@]}" >/dev/null
fi
cmake --build "$out" -j"$(nproc)"
rm -rf "$out/page"
cmake --install "$out" --prefix "$out/page" >/dev/null
