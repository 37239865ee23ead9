#!/usr/bin/env bash
# Processor time of the game while playing, at 1x, at 2x and in fullscreen, for one or more
# builds side by side, with the floor (bench/floor.cpp: a bare SDL program that presents a
# still picture 14 times a second) measured in the same rounds as the reference. Runs on a
# private 1920 x 1080 Xvfb (or ZX_XVFB_SIZE) with openbox (tests/with_wm.sh), the sound on SDL's dummy driver.
# The play is the same every time: the game replays tests/replays/areas.zxr (a bot's game
# through the first areas) in its window at normal speed; after the title and the story
# (SKIP seconds) the time the process spends on a processor is read over SECONDS of fights,
# area intros and clears. Within a round every build and mode is measured one after the
# other, so a busy spell of the machine falls on all of them alike. The peak memory (VmHWM)
# of each measured game is printed too.
#
# Usage: bench/cpu_play.sh [-r ROUNDS] [-s SECONDS] [-m "1x 2x fullscreen"] LABEL=BUILD_DIR[@RENDERER]...
#   RENDERER sets SDL_RENDER_DRIVER for that entry (software, opengl, opengles2...).
#   The floor program comes from the first entry's build (target zandorax-floor).
#   ZX_XVFB_DISPLAY=N puts the private X server on :N; ZX_BENCH_SHOTS=DIR keeps a screenshot
#   from the end of each measurement.
# Example: bench/cpu_play.sh -r 5 before=/tmp/ref/build after=build-release
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ZX_WINDOW_MANAGER:-}" ]; then exec "$here/../tests/with_wm.sh" "$0" "$@"; fi
rounds=3 seconds=30 skip=17 modes="1x 2x fullscreen"
replay=$here/../tests/replays/areas.zxr
while getopts "r:s:m:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    s) seconds=$OPTARG ;;
    m) modes=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-r ROUNDS] [-s SECONDS] [-m MODES] LABEL=BUILD_DIR[@RENDERER]..." >&2; exit 2; }
labels=() games=() renderers=()
for entry in "$@"; do
  labels+=("${entry%%=*}")
  spec=${entry#*=}
  dir=${spec%@*}
  if [ "$spec" != "$dir" ]; then renderers+=("${spec##*@}"); else renderers+=(""); fi
  games+=("$(cd "$dir" && pwd)/zandorax")
done
floor=$(dirname "${games[0]}")/bench/zandorax-floor
[ -x "$floor" ] || { echo "no floor program at $floor (build the target zandorax-floor)" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
# Nanoseconds on a processor, all the process's threads together (none ends during play).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
# Percent of one core the process spends over SECONDS, from now.
cpu_over() {
  local t0 c0 t1 c1
  t0=$(date +%s%N); c0=$(cpu_ns "$1")
  sleep "$seconds"
  t1=$(date +%s%N); c1=$(cpu_ns "$1")
  echo "scale=3; 100 * ($c1 - $c0) / ($t1 - $t0)" | bc
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
# The first visible window with this name; xdotool may trip over windows that vanish as it looks.
find_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}
measure_floor() {
  "$floor" >/dev/null 2>&1 &
  local pid=$!
  find_window '^ZANDORAX floor$' >/dev/null
  sleep 1
  echo "floor 1x $(cpu_over "$pid")"
  stop "$pid"
}
measure() {  # label, renderer, game, mode
  local label=$1 renderer=$2 game=$3 mode=$4 args
  case $mode in
    1x) args=(--scale 1) ;;
    2x) args=(--scale 2) ;;
    fullscreen) args=(--fullscreen) ;;
  esac
  args+=(--replay "$replay")
  if [ -n "$renderer" ]; then
    SDL_RENDER_DRIVER=$renderer "$game" "${args[@]}" >/dev/null 2>&1 &
  else
    "$game" "${args[@]}" >/dev/null 2>&1 &
  fi
  local pid=$! percent
  find_window '^ZANDORAX Ver1\.02( - REPLAY 1x)?$' >/dev/null
  sleep "$skip"
  percent=$(cpu_over "$pid")
  peak=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  [ -z "${ZX_BENCH_SHOTS:-}" ] || import -window root "$ZX_BENCH_SHOTS/$label-$mode-$round.png"
  # A replay that ended early (another game's rules) measured something else.
  kill -0 "$pid" 2>/dev/null || { echo "$label $mode: the replay ended before the measurement did" >&2; exit 1; }
  stop "$pid"
  echo "$label $mode $percent $peak"
}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in $(seq "$rounds"); do
  measure_floor >>"$results"
  for mode in $modes; do
    for i in "${!games[@]}"; do measure "${labels[$i]}" "${renderers[$i]}" "${games[$i]}" "$mode" >>"$results"; done
  done
  echo "round $round done ($(date -u +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg))" >&2
done
echo "processor time while playing, % of one core: $rounds rounds of $seconds s; Xvfb ${ZX_XVFB_SIZE:-1920x1080}x24 + openbox;"
echo "SDL_AUDIODRIVER=dummy; $(nproc) cores, load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!labels[@]}"; do
  echo "  ${labels[$i]}: ${games[$i]}${renderers[$i]:+ (SDL_RENDER_DRIVER=${renderers[$i]})}"
done
floor_median=$(awk '$1 == "floor" {print $3}' "$results" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
first=${labels[0]}
printf '  %-22s %7s %7s %7s  %8s  %9s\n' "" min median max "/ floor" "/ $first"
summary() {  # label mode [field]
  awk -v l="$1" -v m="$2" -v f="${3:-3}" '$1 == l && $2 == m {print $f}' "$results" | sort -n |
    awk '{v[NR]=$1} END {if (NR) print v[1], v[int((NR+1)/2)], v[NR]}'
}
row() {  # label mode
  local s base lo med hi
  s=$(summary "$1" "$2")
  [ -n "$s" ] || return 0
  base=$(summary "$first" "$2" | awk '{print $2}')
  read -r lo med hi <<<"$s"
  awk -v name="$1 $2" -v lo="$lo" -v med="$med" -v hi="$hi" -v fl="$floor_median" -v b="$base" \
    'BEGIN {printf "  %-22s %7.2f %7.2f %7.2f  %8.2f  %9.2f\n", name, lo, med, hi, (fl > 0 ? med / fl : 0), (b > 0 ? med / b : 0)}'
}
row floor 1x
for mode in $modes; do
  for label in "${labels[@]}"; do row "$label" "$mode"; done
done
echo "peak memory (VmHWM), MB:"
printf '  %-22s %7s %7s %7s\n' "" min median max
for mode in $modes; do
  for label in "${labels[@]}"; do
    s=$(summary "$label" "$mode" 4)
    [ -n "$s" ] || continue
    read -r lo med hi <<<"$s"
    printf '  %-22s %7s %7s %7s\n' "$label $mode" "$lo" "$med" "$hi"
  done
done
