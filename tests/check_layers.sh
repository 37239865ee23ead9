#!/usr/bin/env bash
# The layers include one way only: replay -> flow -> rules -> gfx, tables -> platform. A folder may
# include its own headers and those of the layers below it, never one above, so nothing
# in platform/ reaches into the game. The game code and the SDL-free platform files never
# include an SDL header; only the SDL host (platform/sdl_*), the synthesiser and the face
# choice (platform/font_choice, fontconfig only) do. The entry point (app/), tools, tests
# and benchmarks may include anything.
root=${1:?source dir}
cd "$root" || exit 2

allowed_for() {
  case $1 in
    replay) echo "replay flow rules gfx tables platform" ;;
    flow) echo "flow rules gfx tables platform" ;;
    rules) echo "rules gfx tables platform" ;;
    gfx) echo "gfx platform" ;;
    tables) echo "tables platform" ;;
    platform) echo "platform" ;;
  esac
}

status=0
complain() { echo "$1"; status=1; }

for layer in replay flow rules gfx tables platform; do
  [ -d "$layer" ] || continue
  allowed=" $(allowed_for "$layer") "
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' <<<"${rest#*:}")
    [ -n "$target" ] || continue
    top=${target%%/*}
    if [ "$top" = "$target" ]; then
      complain "$file:$line: includes \"$target\" without its folder"
    elif [[ $allowed != *" $top "* ]]; then
      complain "$file:$line: $layer/ must not include $target (allowed: $(allowed_for "$layer"))"
    elif [ "$layer" != platform ] && [[ $target == platform/sdl_* || $target == platform/web_* || $target == platform/scripted_host.h || $target == platform/midi_synth.h ]]; then
      complain "$file:$line: game code must not include a host's own header ($target)"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" \
             --include='*.h' --include='*.cpp' --include='*.inc')
done

# SDL, FluidSynth and fontconfig headers: only in the SDL host, the synthesiser and the face choice.
while IFS= read -r hit; do
  file=${hit%%:*}
  case $file in
    platform/sdl_*|platform/midi_synth.*|platform/font_choice.*) ;;
    *) complain "$hit: SDL or FluidSynth header outside the SDL host" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|fontconfig)' \
           replay flow rules gfx tables platform --include='*.h' --include='*.cpp' --include='*.inc' 2>/dev/null)

[ $status -eq 0 ] && echo "includes follow the layers"
exit $status
