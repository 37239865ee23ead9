#!/usr/bin/env bash
# The layer check itself: a clean little tree passes, and each kind of wrong include in it
# is caught (exit status 1) and named.
check=${1:?check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/t" && mkdir -p "$work/t"/{flow,rules,gfx,tables,platform/{dialog,input,sdl,scripted,synth},app,tools/sim}
  printf '#include "rules/world_state.h"\n#include "platform/m_function.h"\n' >"$work/t/flow/main.cpp"
  printf '#include "gfx/surface.h"\n#include "tables/tables.h"\n' >"$work/t/rules/frame.cpp"
  printf '#include "platform/image.h"\n' >"$work/t/gfx/surface.h"
  printf '#include <string>\n' >"$work/t/tables/tables.cpp"
  printf '#include "platform/host.h"\n' >"$work/t/platform/dialog/answer_field.cpp"
  printf '#include "platform/dialog/input_dialog.h"\n' >"$work/t/platform/input/pad_map.h"
  printf '#include <SDL.h>\n#include "platform/host.h"\n#include "platform/input/pad_map.h"\n' >"$work/t/platform/sdl/sdl_host.cpp"
  printf '#include <fluidsynth.h>\n' >"$work/t/platform/synth/midi_synth.cpp"
  printf '#include "platform/input/tap_latch.h"\n' >"$work/t/platform/scripted/scripted_host.h"
  printf '#include "flow/flow.h"\n#include "platform/sdl/sdl_host.h"\n' >"$work/t/app/sdl_main.cpp"
  printf '#include "platform/scripted/scripted_host.h"\n' >"$work/t/tools/sim/sim_run.h"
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
  'flow/main.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'flow/title.cpp|#include "platform/scripted/scripted_host.h"|platform/scripted/scripted_host.h'
  'gfx/text.cpp|#include "platform/text/baked_font.h"|platform/text/baked_font.h'
  'platform/m_function.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'platform/input/pad_map.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'platform/dialog/input_dialog.cpp|#include "platform/input/pad_map.h"|platform/input/pad_map.h'
  'platform/scripted/scripted_host.cpp|#include "platform/sdl/sdl_audio.h"|platform/sdl/sdl_audio.h'
  'platform/sdl/sdl_host.cpp|#include "platform/web/web_host.h"|platform/web/web_host.h'
  'platform/newhost/host.cpp|#include "platform/host.h"|no rule'
  'tools/sim/sim_run.cpp|#include "tests/platform/sdl/x11_driver.h"|tests/platform/sdl/x11_driver.h'
  'app/sdl_main.cpp|#include "tests/flow/fixture.h"|tests/flow/fixture.h'
  'rules/player.cpp|#include <SDL.h>|SDL'
  'app/sdl_main.cpp|#include <SDL.h>|SDL'
  'platform/scripted/scripted_host.cpp|#include <SDL_image.h>|SDL'
  'platform/dialog/input_dialog.cpp|#include <fontconfig/fontconfig.h>|fontconfig'
  'platform/sdl/sdl_audio.cpp|#include <fluidsynth.h>|FluidSynth'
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
