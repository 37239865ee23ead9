#!/usr/bin/env bash
# The headless simulator's frame rate, this tree against an earlier commit, side by side in
# one run: builds the benchmark of both (the earlier one from `git archive` in its own build
# folder, sharing ccache), then runs BM_SimulatorFrames (the golden area-0 fight, 475 frames,
# in-process, output thrown away) for each in turn, ROUNDS times, and prints min / median /
# max of frames per second and the ratio of the medians.
#   usage: bench/compare_sim.sh [BASE_COMMIT] [ROUNDS]     (default 4a830cb, 7 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-4a830cb}
rounds=${2:-7}
work=${ZX_COMPARE_DIR:-build-compare}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} 
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() {  # source dir, build dir
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZX_WEB_TESTS=OFF "${launcher[@]}" >/dev/null
  nice cmake --build "$2" -j2 --target zandorax_bench >/dev/null
}

mkdir -p "$work"
if [ ! -x "$work/base-build/bench/zandorax_bench" ]; then
  rm -rf "$work/base-src" && mkdir -p "$work/base-src"
  git archive "$base" | tar -x -C "$work/base-src"
  build "$work/base-src" "$work/base-build"
fi
build . "$work/head-build"

run() {  # benchmark binary -> frames per second
  "$1" --benchmark_filter='^BM_SimulatorFrames$' --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["frames_per_s"])'
}

base_rates=() head_rates=()
for _ in $(seq "$rounds"); do
  base_rates+=("$(run "$work/base-build/bench/zandorax_bench")")
  head_rates+=("$(run "$work/head-build/bench/zandorax_bench")")
done
python3 - "$base" "${base_rates[*]}" "${head_rates[*]}" <<'PY'
import statistics, sys
base, b, h = sys.argv[1], [float(x) for x in sys.argv[2].split()], [float(x) for x in sys.argv[3].split()]
for name, r in ((base, b), ("this tree", h)):
    print(f"{name:>10}: frames/s min {min(r):9.0f}  median {statistics.median(r):9.0f}  max {max(r):9.0f}  ({len(r)} rounds)")
print(f"this tree / {base} (medians): {statistics.median(h) / statistics.median(b):.3f}")
PY
