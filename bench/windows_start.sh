#!/usr/bin/env bash
# Time from start to the title's first frame: the Windows game under Wine beside the Linux
# build and beside the floor, a bare SDL program built the same way (bench/floor.cpp, the
# Windows build's zandorax-floor), under Wine too, in one run, turn by turn. Set-up: an Xvfb of our own, SDL's dummy
# audio, a Wine prefix of our own made before the rounds (its making, the first start in a
# fresh prefix, is timed once on its own). The time is from the start to the first frame that
# is not all black (bench/first_frame.cpp).
# Without WARM each Wine start is cold: Wine's server and its services (explorer, plugplay,
# rpcss...) are brought up for it. WARM=1 keeps them running between starts, as a Windows
# session has them: what is timed is then the program's own start.
# Usage: [WARM=1] bench/windows_start.sh FIRST_FRAME_TOOL LINUX_GAME WINDOWS_FOLDER [ROUNDS [WINDOWS_FLOOR]]
#   e.g. bench/windows_start.sh build/bench/zandorax-first-frame build/zandorax \
#          "build/windows/played here/ZANDORAX-1.02-windows-x64" 5 build/windows/game/windows/zandorax-floor.exe
set -euo pipefail
tool=$(realpath "${1:?zandorax-first-frame}")
linux=$(realpath "${2:?the Linux game}")
folder=$(realpath "${3:?the unzipped Windows folder}")
rounds=${4:-5}
floor=${5:+$(realpath "$5")}
wine=$(command -v wine)
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  WINEPREFIX="$tmp/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 n <"$tmp/display"
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy WINEPREFIX="$tmp/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" ZX_FIRST_FRAME_TIMEOUT_S=300
caption='ZANDORAX Ver1.02'

# One start: prints the milliseconds, ends the program and waits until its window is gone.
start() {
  local out pid ms
  # Cold: every Wine start brings Wine's server and services up itself, none left from the
  # start before (which would make whichever came next look quick).
  if [ -z "${WARM:-}" ] && [ "$1" = "$wine" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w
  fi
  out=$("$tool" "$caption" "$@") || { echo "no first frame from $*" >&2; exit 1; }
  read -r pid ms <<<"$out"
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  while xdotool search --name "^$caption\$" >/dev/null 2>&1; do sleep 0.1; done
  echo "$ms"
}

first=$(start "$wine" "$folder/zandorax.exe" --scale 1)
if [ -n "${WARM:-}" ]; then
  wineserver -w  # the server of the first start gone, then one that stays
  wineserver -p
  "$wine" cmd /c exit >/dev/null 2>&1
fi
: >"$tmp/results"
kinds=(linux windows)
[ -n "$floor" ] && kinds+=(floor)
for round in $(seq "$rounds"); do
  # Each round starts with another of them, so none always comes first.
  order=("${kinds[@]:$((round % ${#kinds[@]}))}" "${kinds[@]:0:$((round % ${#kinds[@]}))}")
  for which in "${order[@]}"; do
    case $which in
      linux) ms=$(start "$linux" --scale 1) ;;
      windows) ms=$(start "$wine" "$folder/zandorax.exe" --scale 1) ;;
      floor) ms=$(caption='ZANDORAX floor' start "$wine" "$floor") ;;
    esac
    echo "$which $ms" >>"$tmp/results"
    printf 'round %d: %s %.0f ms\n' "$round" "$which" "$ms" >&2
  done
done
echo "start to the title's first frame, ms: $rounds rounds${WARM:+, Wine kept warm}; $(nproc) cores, load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
printf '  windows, first start in a fresh Wine prefix: %.0f\n' "$first"
medians=()
for which in "${kinds[@]}"; do
  read -r lo med hi < <(awk -v w="$which" '$1 == w {print $2}' "$tmp/results" | sort -n |
    awk '{v[NR]=$1} END {print v[1], v[int((NR+1)/2)], v[NR]}')
  medians+=("$med")
  printf '  %-8s min %6.0f  median %6.0f  max %6.0f\n' "$which" "$lo" "$med" "$hi"
done
printf '  median ratio windows / linux: %.1f\n' "$(echo "${medians[1]} / ${medians[0]}" | bc -l)"
if [ -n "$floor" ]; then
  printf '  median ratio windows / floor under Wine: %.2f\n' "$(echo "${medians[1]} / ${medians[2]}" | bc -l)"
fi
