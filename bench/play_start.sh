#!/usr/bin/env bash
# Time from `scripts/play` on a fresh clone to the title screen's first frame, for two
# commits side by side (e.g. before and after a change to what playing builds): each round
# clones both afresh and times them one after the other, alternating which goes first.
# Set-up: the Debian packages already installed (setup only checks them), no compiler cache
# (CCACHE_DISABLE=1, and neither commit's setup asks for one), an Xvfb of our own. The time
# is configure + build of what each commit's play builds + the start to the first frame that
# is not all black (bench/first_frame.cpp).
# Usage: bench/play_start.sh FIRST_FRAME_TOOL COMMIT_A COMMIT_B [ROUNDS]   (from the repository)
#   FIRST_FRAME_TOOL: a built zandorax-first-frame (e.g. build-rel/bench/zandorax-first-frame).
#   ZX_XVFB_DISPLAY=N puts the X server on :N.
set -euo pipefail
repo=$(git rev-parse --show-toplevel)
tool=$(realpath "${1:?zandorax-first-frame}")
commits=("${2:?commit}" "${3:?commit}")
rounds=${4:-3}
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkfifo "$tmp/display"
Xvfb ${ZX_XVFB_DISPLAY:+":$ZX_XVFB_DISPLAY"} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 n <"$tmp/display"
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy CCACHE_DISABLE=1 ZX_FIRST_FRAME_TIMEOUT_S=3600
results="$tmp/results"
: >"$results"
for round in $(seq "$rounds"); do
  order=(0 1)
  [ $((round % 2)) = 0 ] && order=(1 0)
  for i in "${order[@]}"; do
    commit=${commits[$i]}
    dir="$tmp/clone"
    rm -rf "$dir"
    git clone -q "$repo" "$dir"
    git -C "$dir" checkout -q "$commit"
    # The window's caption carries the version of the commit at hand.
    version=$(sed -n 's/^project(zandorax VERSION \([0-9.]*\).*/\1/p' "$dir/CMakeLists.txt")
    caption="ZANDORAX Ver$version"
    if ! out=$("$tool" "$caption" "$dir/scripts/play" 2>"$tmp/play.err"); then
      echo "no title from $commit: $(tail -5 "$tmp/play.err")" >&2
      exit 1
    fi
    read -r pid ms <<<"$out"
    # scripts/play ends in exec, so the process is the game itself.
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    # The next round's window must not be mistaken for this one.
    while xdotool search --name "^$caption\$" >/dev/null 2>&1; do sleep 0.1; done
    short=$(git -C "$repo" rev-parse --short "$commit")
    echo "$short $ms" >>"$results"
    printf '%s round %d: %s to title %.1f s\n' "$(date -u +%H:%M:%S)" "$round" "$short" "$(echo "$ms / 1000" | bc -l)" >&2
  done
done
echo "scripts/play on a fresh clone to the title's first frame, s: $rounds rounds; $(nproc) cores, load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
medians=()
for commit in "${commits[@]}"; do
  short=$(git -C "$repo" rev-parse --short "$commit")
  line=$(awk -v c="$short" '$1 == c {print $2 / 1000}' "$results" | sort -n |
    awk '{v[NR]=$1} END {print v[1], v[int((NR+1)/2)], v[NR]}')
  read -r lo med hi <<<"$line"
  medians+=("$med")
  printf '  %-10s min %7.1f  median %7.1f  max %7.1f\n' "$short" "$lo" "$med" "$hi"
done
printf '  median ratio %s / %s: %.2f\n' "${commits[1]}" "${commits[0]}" "$(echo "${medians[1]} / ${medians[0]}" | bc -l)"
