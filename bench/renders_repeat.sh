#!/usr/bin/env bash
# Do two builds ship the same music? Runs the asset builder ROUNDS times (default 4), each
# in a fresh process writing a folder of its own, and compares every tune's render byte
# for byte with the first round's; for a render that differs, sox tells how far its
# decoded sound is from the first round's. Exit status 1 when any differs.
# usage: bench/renders_repeat.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?usage: bench/renders_repeat.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-4}
src=$(cd "$(dirname "$0")/.." && pwd)/tools/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for r in $(seq "$rounds"); do
  "$build/zandorax-assets" "$src" "$work/$r" >/dev/null
done
status=0
for f in "$work"/1/bgm*.ogg; do
  name=$(basename "$f")
  same=1
  for r in $(seq 2 "$rounds"); do
    other="$work/$r/$name"
    cmp -s "$f" "$other" && continue
    same=0
    status=1
    diff_peak=$(sox -m -v 1 "$f" -v -1 "$other" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    echo "$name: round $r differs; the largest decoded difference is $diff_peak of full scale"
  done
  [ "$same" = 1 ] && echo "$name: the same in all $rounds rounds ($(md5sum <"$f" | cut -c1-12))"
done
exit "$status"
