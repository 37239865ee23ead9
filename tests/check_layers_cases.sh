#!/usr/bin/env bash
# The layer check itself: a clean little tree passes, and each kind of wrong include in it
# is caught (exit status 1) and named.
check=${1:?check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/t" && mkdir -p "$work/t"/{flow,rules,gfx,tables,replay,app,tools/sim} \
    "$work/t"/platform/{dialog/sdl,input,sdl/base,scripted,web,files/posix,sound/{sdl_mixer,synth,web},text/baked}
  printf '#include "rules/world_state.h"\n#include "platform/m_function.h"\n' >"$work/t/flow/main.cpp"
  printf '#include "gfx/surface.h"\n#include "tables/tables.h"\n' >"$work/t/rules/frame.cpp"
  printf '#include "platform/image.h"\n' >"$work/t/gfx/surface.h"
  printf '#include <string>\n' >"$work/t/tables/tables.cpp"
  printf '#include "platform/host.h"\n' >"$work/t/platform/dialog/answer_field.cpp"
  printf '#include "platform/dialog/input_dialog.h"\n' >"$work/t/platform/input/pad_map.h"
  printf '#include <SDL.h>\n#include "platform/host.h"\n#include "platform/input/pad_map.h"\n#include "platform/sdl/base/sdl_clock.h"\n#include "platform/sound/sdl_mixer/sdl_audio.h"\n#include "platform/dialog/sdl/sdl_dialog.h"\n' >"$work/t/platform/sdl/sdl_host.cpp"
  printf '#include <SDL.h>\n#include "platform/sound/sound.h"\n#include "platform/files/files.h"\n#include "platform/sound/synth/midi_synth.h"\n#include "platform/sdl/base/sdl_clock.h"\nclass SdlAudio : public sound::Sound {};\n' >"$work/t/platform/sound/sdl_mixer/sdl_audio.h"
  printf '#include <fluidsynth.h>\n#include "platform/sound/sound.h"\n' >"$work/t/platform/sound/synth/midi_synth.cpp"
  printf '#include "platform/files/files.h"\nbool ReadDataFile(const std::string& path) {\n#ifdef _WIN32\n#endif\n' >"$work/t/platform/files/posix/files_posix.cpp"
  printf '#include <SDL.h>\n#include "platform/dialog/input_dialog.h"\n#include "platform/sdl/base/sdl_window.h"\n' >"$work/t/platform/dialog/sdl/sdl_dialog.cpp"
  printf '#include "platform/host.h"\n#include "platform/sound/web/web_sound.h"\n#include "platform/text/baked/baked_font.h"\n' >"$work/t/platform/web/web_host.cpp"
  printf '#include "platform/files/files.h"\n#include "flow/flow.h"\n' >"$work/t/replay/replay_file.cpp"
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
  'rules/player.cpp|#include "platform/files/files.h"|platform/files/files.h'
  'flow/main.cpp|#include "replay/replay.h"|replay/replay.h'
  'flow/main.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'flow/title.cpp|#include "platform/scripted/scripted_host.h"|platform/scripted/scripted_host.h'
  'gfx/text.cpp|#include "platform/text/baked/baked_font.h"|platform/text/baked/baked_font.h'
  'platform/m_function.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'platform/input/pad_map.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'platform/dialog/input_dialog.cpp|#include "platform/input/pad_map.h"|platform/input/pad_map.h'
  'platform/sound/effect_check.cpp|#include "platform/sound/sdl_mixer/sdl_audio.h"|platform/sound/sdl_mixer/sdl_audio.h'
  'platform/sound/sdl_mixer/sdl_audio.cpp|#include "platform/sdl/sdl_host.h"|platform/sdl/sdl_host.h'
  'platform/sound/web/web_sound.cpp|#include "platform/text/baked/baked_font.h"|platform/text/baked/baked_font.h'
  'platform/sdl/base/sdl_clock.h|#include "platform/host.h"|platform/host.h'
  'platform/scripted/scripted_host.cpp|#include "platform/sound/sdl_mixer/sdl_audio.h"|platform/sound/sdl_mixer/sdl_audio.h'
  'platform/sdl/sdl_host.cpp|#include "platform/web/web_host.h"|platform/web/web_host.h'
  'platform/sdl/sdl_host.cpp|#include "platform/sound/web/web_sound.h"|platform/sound/web/web_sound.h'
  'platform/newhost/host.cpp|#include "platform/host.h"|no rule'
  'platform/sound/web/extra/part.cpp|#include "platform/host.h"|no rule'
  'tools/sim/sim_run.cpp|#include "tests/platform/sdl/x11_driver.h"|tests/platform/sdl/x11_driver.h'
  'app/sdl_main.cpp|#include "tests/flow/fixture.h"|tests/flow/fixture.h'
  'rules/player.cpp|#include <SDL.h>|SDL'
  'app/sdl_main.cpp|#include <SDL.h>|SDL'
  'platform/scripted/scripted_host.cpp|#include <SDL_image.h>|SDL'
  'platform/sound/web/web_sound.cpp|#include <SDL.h>|SDL'
  'platform/dialog/input_dialog.cpp|#include <fontconfig/fontconfig.h>|fontconfig'
  'platform/dialog/sdl/sdl_dialog.cpp|#include <fontconfig/fontconfig.h>|fontconfig'
  'platform/sound/sdl_mixer/sdl_audio.cpp|#include <fluidsynth.h>|FluidSynth'
  'gfx/pictures/art.inc|#include "flow/flow.h"|flow/flow.h'
  'rules/player.cpp|#include "world_state.h"|without its folder'
  'platform/sdl/sdl_audio.h|class SdlAudio : public sound::Sound {|sound backend outside'
  'platform/web/web_host.cpp|class PageFont : public M_Function::TextRasteriser {|text backend outside'
  'replay/replay_file.cpp|std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& why) {|files backend outside'
  'platform/sdl/sdl_host.cpp|bool DecodePicture(const std::vector<uint8_t>& bytes, M_Function::Image& out) {|picture backend outside'
  'flow/area_select.cpp|#if defined(__EMSCRIPTEN__)|platform macro'
  'app/sdl_main.cpp|#ifdef _WIN32|platform macro'
  'tests/flow/game_test.cpp|  #  if defined(__linux__)|platform macro'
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
