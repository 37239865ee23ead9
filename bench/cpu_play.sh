#!/usr/bin/env bash
# Processor time of the game while playing, at 1x, at 2x and in fullscreen, on a private
# 1920 x 1080 Xvfb with openbox (tests/with_wm.sh), the sound on SDL's dummy driver. Each
# round starts the game, opens the area select (Shift+Left), starts area 1, holds Space so
# the ship fires and areas go by, and reads the process's user+system time over SECONDS.
# Usage: bench/cpu_play.sh BUILD_DIR [ROUNDS] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ZX_WINDOW_MANAGER:-}" ]; then exec "$here/../tests/with_wm.sh" "$0" "$@"; fi
game=$(cd "${1:?build dir}" && pwd)/zandorax
rounds=${2:-3}
seconds=${3:-15}
export SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {  # label, args...
  local label=$1; shift
  "$game" "$@" 2>/dev/null &
  local pid=$!
  local win
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^ZANDORAX Ver1\.02$' | head -1)
  sleep 1
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool keydown shift keydown Left; sleep 0.3; xdotool keyup Left keyup shift
  timeout 10 xdotool search --sync --onlyvisible --name '^AREA SELECT$' >/dev/null 2>&1 || true
  sleep 0.3
  xdotool key ctrl+a type 1; xdotool key Return   # in fullscreen the panel is in the game window
  sleep 5                                          # the reveal and READY GO
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool keydown space
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  xdotool keyup space
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$label $(echo "scale=2; 100 * ($c1 - $c0) / $hz / ($t1 - $t0)" | bc)"
}
results=$(mktemp)
for round in $(seq "$rounds"); do
  measure "1x" --scale 1 >>"$results"
  measure "2x" --scale 2 >>"$results"
  measure "fullscreen" --fullscreen >>"$results"
done
echo "processor time while playing, % of one core ($rounds rounds of ${seconds} s, Xvfb 1920x1080 + openbox):"
for label in 1x 2x fullscreen; do
  grep "^$label " "$results" | awk '{print $2}' | sort -n |
    awk -v l="$label" '{v[NR]=$1} END {printf "  %-10s min %5.2f  median %5.2f  max %5.2f\n", l, v[1], v[int((NR+1)/2)], v[NR]}'
done
rm -f "$results"
