#!/usr/bin/env bash
# Rewrites every NAME.jsonl from cases.txt with a built zandorax-sim. Only after a rule
# change that is meant: review the difference line by line before committing it.
# usage: tests/golden/regenerate.sh [path/to/zandorax-sim]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sim="$(realpath "${1:-$here/../../build/zandorax-sim}")"
cd "$here"
grep -v '^#' cases.txt | while read -r name args; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  "$sim" $args > "$name.jsonl"
  echo "$name: $(wc -l < "$name.jsonl") frames, last: $(tail -c 60 "$name.jsonl")"
done
