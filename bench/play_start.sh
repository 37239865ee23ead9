#!/usr/bin/env bash
# Time from `scripts/play` on a fresh clone to a visible title screen, for two commits side
# by side (e.g. before and after a change to what playing builds). No compiler cache, the
# Debian packages already installed, an Xvfb of our own.
# Usage: bench/play_start.sh COMMIT_A COMMIT_B [ROUNDS]   (from the repository)
set -euo pipefail
repo=$(git rev-parse --show-toplevel)
rounds=${3:-1}
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 n <"$tmp/display"
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy CCACHE_DISABLE=1
for round in $(seq "$rounds"); do
  for commit in "$1" "$2"; do
    dir="$tmp/clone"
    rm -rf "$dir"
    git clone -q "$repo" "$dir"
    git -C "$dir" checkout -q "$commit"
    start=$(date +%s.%N)
    (cd "$dir" && scripts/play >"$tmp/play.log" 2>&1) &
    play=$!
    xdotool search --sync --onlyvisible --name '^ZANDORAX Ver1\.02$' >/dev/null
    end=$(date +%s.%N)
    kill "$play" 2>/dev/null; pkill -P "$play" 2>/dev/null || true; wait "$play" 2>/dev/null || true
    for p in $(pgrep -f "^$dir/build/zandorax"); do kill "$p"; done
    printf '%s round %d: %s to title %.1f s\n' "$(date -u +%H:%M:%S)" "$round" "$(git -C "$repo" rev-parse --short "$commit")" \
      "$(echo "$end - $start" | bc)"
  done
done
