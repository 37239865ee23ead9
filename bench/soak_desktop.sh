#!/usr/bin/env bash
# The desktop game's memory over a long session: one game, recording, played for MINUTES by
# keys sent from outside (Space to start, fire and try again; Left and Right held a while), its
# resident memory (VmRSS) sampled every EVERY seconds. At the end the game is sent SIGTERM, as
# a desktop's session end would, and the replay it writes is checked with the simulator: the
# whole session must replay to the same frames. Runs on a private Xvfb with openbox
# (tests/with_wm.sh), the sound on SDL's dummy driver.
#
# Usage: bench/soak_desktop.sh [-m MINUTES] [-e EVERY] [BUILD_DIR]   (defaults: 20, 30, build)
#   ZX_XVFB_DISPLAY=N puts the private X server on :N.
# Prints one line per sample (seconds, VmRSS in MB), then start -> end, the samples' min /
# median / max, the peak (VmHWM) and the replay's check.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ZX_WINDOW_MANAGER:-}" ]; then exec "$here/../tests/with_wm.sh" "$0" "$@"; fi
minutes=20 every=30
while getopts "m:e:" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    e) every=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$here/../build}" && pwd)
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/zandorax" --scale 1 --record "$work/soak.zxr" >"$work/out.txt" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^ZANDORAX Ver' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game showed no window" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status"; }
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $minutes minutes, a sample every $every s"
echo "seconds  VmRSS MB"
samples=()
start=$(date +%s)
next=$start
end=$((start + minutes * 60))
keys=(Left Right)
while :; do
  now=$(date +%s)
  if [ "$now" -ge "$next" ]; then
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended by itself" >&2; cat "$work/out.txt" >&2; exit 1; }
    sample=$(rss)
    samples+=("$sample")
    printf '%7d  %8s\n' $((now - start)) "$sample"
    next=$((next + every))
  fi
  [ "$now" -ge "$end" ] && break
  # A move held for a moment, firing meanwhile; Space also starts a game and tries again.
  key=${keys[RANDOM % 2]}
  xdotool keydown "$key" key space sleep 0.2 key space sleep 0.2 keyup "$key" 2>/dev/null || true
done
peak=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status")
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
sorted=$(printf '%s\n' "${samples[@]}" | sort -g)
echo "VmRSS start -> end: ${samples[0]} -> ${samples[${#samples[@]} - 1]} MB;" \
  "min / median / max of ${#samples[@]} samples: $(awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}' <<<"$sorted") MB;" \
  "peak (VmHWM) $peak MB"
echo "the game's status after SIGTERM: $status"
"$build/zandorax-sim" --replay "$work/soak.zxr" | sed 's/^/the replay: /'
