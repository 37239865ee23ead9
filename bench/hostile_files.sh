#!/usr/bin/env bash
# Time and peak memory of the worst replay files we can make, under each limit and over it
# (bench/hostile_files.py writes them), for each simulator given, side by side in one run:
# min / median / max of ROUNDS runs. A run is stopped after LIMIT_S seconds (default 20).
# Usage: bench/hostile_files.sh [ROUNDS] [SIM...]   (default: 3 rounds of build/zandorax-sim)
#   e.g. bench/hostile_files.sh 3 /tmp/old/zandorax-sim build/zandorax-sim   (before, after)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
case "${1:-}" in ''|*[!0-9]*) ;; *) rounds=$1; shift ;; esac
sims=("$@")
[ ${#sims[@]} -gt 0 ] || sims=(build/zandorax-sim)
limit=${LIMIT_S:-20}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 bench/hostile_files.py "$dir" >/dev/null
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds; stopped after ${limit} s"
printf '%-24s %-28s %-14s %26s %26s\n' file program "exit statuses" "seconds (min med max)" "peak MB (min med max)"
for file in "$dir"/*.zxr; do
  for sim in "${sims[@]}"; do
    times=() peaks=() codes=()
    for _ in $(seq "$rounds"); do
      /usr/bin/time -f "%e %M %x" -o "$dir/time" timeout "$limit" "$sim" --replay "$file" >/dev/null 2>&1 || true
      read -r t m rc < <(tail -1 "$dir/time")
      times+=("$t") peaks+=("$((m / 1024))") codes+=("$([ "$rc" = 124 ] && echo stopped || echo "$rc")")
    done
    spread() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%8s %8s %8s", v[1], v[int((NR+1)/2)], v[NR]}'; }
    printf '%-24s %-28s %-14s %26s %26s\n' "$(basename "$file")" "$sim" "${codes[*]}" "$(spread "${times[@]}")" "$(spread "${peaks[@]}")"
  done
done
