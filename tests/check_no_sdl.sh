#!/usr/bin/env bash
# The game code (flow, tables, rules, gfx) must never include an SDL header: only the
# platform layer talks to SDL, so the game runs unchanged on the scripted host.
root=${1:?source dir}
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]SDL' "$root/flow" "$root/tables" "$root/rules" "$root/gfx" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "SDL headers in game code:"
  echo "$hits"
  exit 1
fi
echo "game code is free of SDL headers"
