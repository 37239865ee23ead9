#!/usr/bin/env bash
# The web page in Chromium, Firefox ESR and WebKitGTK, side by side in one run: the first
# title frame and the processor time while playing a replay (bench/web_engines.js).
# Usage: bench/web_engines.sh [ROUNDS] [ENGINE...]
# WebKitGTK needs an X server: without a working DISPLAY a private Xvfb is started.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
[ $# -gt 0 ] && shift
# shellcheck source=bench/web_pages.sh
. bench/web_pages.sh
build_pages ""

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 1310 1340); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    break
  done
fi
ZX_NPM_DIR="$PWD/build-web/npm" node bench/web_engines.js "$PWD/build-web/page" "$rounds" "$@"
