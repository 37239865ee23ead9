#!/usr/bin/env bash
# tests/windows/check_sim.sh SOURCE_DIR SIM_EXE: the Windows simulator under Wine gives
# the Linux results: every recorded replay checks with status 0, and every golden trace
# comes out byte for byte. WINEPREFIX and the rest of Wine's settings come from outside.
set -uo pipefail
src=${1:?usage: check_sim.sh SOURCE_DIR SIM_EXE}
sim=${2:?usage: check_sim.sh SOURCE_DIR SIM_EXE}
failed=0
count=0
for replay in "$src"/tests/replays/*.zxr; do
  count=$((count + 1))
  if ! out=$(wine "$sim" --replay "$replay" 2>&1); then
    echo "replay $(basename "$replay") fails on Windows:"; echo "$out"; failed=1
  fi
done
[ "$count" -gt 0 ] || { echo "no replays in $src/tests/replays"; exit 1; }

cd "$src/tests/golden" || exit 1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
while read -r name args; do
  case $name in ''|'#'*) continue ;; esac
  # shellcheck disable=SC2086
  # The trace is the program's output alone: Wine may add lines of its own to stderr on a
  # loaded machine, shown only when the trace differs.
  if ! wine "$sim" $args 2>"$err" | tr -d '\r' | cmp -s - "$name.jsonl"; then
    echo "golden trace $name differs on Windows"; cat "$err"; failed=1
  fi
done < cases.txt
[ $failed -eq 0 ] && echo "$count replays and every golden trace agree on Windows"
exit $failed
