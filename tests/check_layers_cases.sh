#!/usr/bin/env bash
# The layer check itself: a clean little tree passes, and each kind of wrong include in it
# is caught (exit status 1) and named.
check=${1:?check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/t" && mkdir -p "$work/t"/{flow,rules,gfx,tables,platform,app}
  printf '#include "rules/world_state.h"\n#include "platform/m_function.h"\n' >"$work/t/flow/main.cpp"
  printf '#include "gfx/surface.h"\n#include "tables/tables.h"\n' >"$work/t/rules/frame.cpp"
  printf '#include "platform/image.h"\n' >"$work/t/gfx/surface.h"
  printf '#include <string>\n' >"$work/t/tables/tables.cpp"
  printf '#include "platform/host.h"\n' >"$work/t/platform/answer_field.cpp"
  printf '#include <SDL.h>\n#include "platform/host.h"\n' >"$work/t/platform/sdl_host.cpp"
  printf '#include "flow/flow.h"\n#include "platform/sdl_host.h"\n' >"$work/t/app/sdl_main.cpp"
}

fail=0
tree
if ! out=$("$check" "$work/t" 2>&1); then
  echo "a clean tree was refused: $out"; fail=1
fi

# file | line added | what the message must name
cases=(
  'platform/music.cpp|#include "rules/world_state.h"|rules/world_state.h'
  'platform/host.h|#include "gfx/surface.h"|gfx/surface.h'
  'platform/m_function.cpp|#include "flow/flow.h"|flow/flow.h'
  'gfx/draw.cpp|#include "rules/world_state.h"|rules/world_state.h'
  'gfx/text.cpp|#include "tables/tables.h"|tables/tables.h'
  'tables/tables.cpp|  #  include "rules/world_state.h"|rules/world_state.h'
  'rules/player.cpp|#include "flow/flow.h"|flow/flow.h'
  'flow/main.cpp|#include "replay/replay.h"|replay/replay.h'
  'flow/main.cpp|#include "platform/sdl_host.h"|platform/sdl_host.h'
  'flow/title.cpp|#include "platform/scripted_host.h"|platform/scripted_host.h'
  'rules/player.cpp|#include <SDL.h>|SDL'
  'platform/scripted_host.cpp|#include <SDL_image.h>|SDL'
  'gfx/pictures/art.inc|#include "flow/flow.h"|flow/flow.h'
  'rules/player.cpp|#include "world_state.h"|without its folder'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line name <<<"$c"
  tree
  mkdir -p "$(dirname "$work/t/$file")"
  echo "$line" >>"$work/t/$file"
  out=$("$check" "$work/t" 2>&1); status=$?
  if [ $status -ne 1 ] || [[ $out != *"$name"* ]]; then
    echo "not caught: $line in $file (status $status): $out"; fail=1
  fi
done
[ $fail -eq 0 ] && echo "every wrong include was caught"
exit $fail
