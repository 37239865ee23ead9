#!/usr/bin/env bash
# The folders include one way only. The game: replay -> flow -> rules -> gfx, tables ->
# platform, where the game sees only the door and the host interface at platform/'s root
# (the host interface names the sound interface, which stands on nothing).
# Beneath the door, folders shared by every host (dialog, input, sound, text, view, picture, synth)
# use no host; each host's folder (sdl, web, scripted) uses the shared folders and itself,
# never another host. The entry points (app/), the test library (testing/), tools and
# benchmarks may include any of the code, but never a file from tests/. SDL and fontconfig
# headers appear only in the SDL host, FluidSynth's only in the synthesiser.
root=${1:?source dir}
cd "$root" || exit 2

# The folders (from the tree's root) a folder's files may include from; "-" is platform/'s
# own files. The longest matching folder decides.
allowed_for() {
  case $1 in
    replay) echo "replay flow rules gfx tables -" ;;
    flow) echo "flow rules gfx tables -" ;;
    rules) echo "rules gfx tables -" ;;
    gfx|gfx/*) echo "gfx -" ;;
    tables) echo "tables -" ;;
    platform) echo "- platform/sound" ;;
    platform/dialog) echo "- platform/dialog" ;;
    platform/input) echo "- platform/input platform/dialog" ;;
    platform/sound) echo "platform/sound" ;;
    platform/text) echo "- platform/text" ;;
    platform/picture) echo "- platform/picture" ;;
    platform/view) echo "platform/view" ;;
    platform/synth) echo "platform/synth" ;;
    platform/sdl) echo "- platform/sdl platform/dialog platform/input platform/sound platform/text platform/view platform/picture platform/synth" ;;
    platform/web) echo "- platform/web platform/dialog platform/input platform/sound platform/text platform/view platform/picture" ;;
    platform/scripted) echo "- platform/scripted platform/input platform/sound" ;;
    platform/*) echo "?" ;;
    *) echo "*" ;;  # app, testing, tools, bench, tests: anything but tests/
  esac
}

status=0
complain() { echo "$1"; status=1; }

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' <<<"${rest#*:}")
  [ -n "$target" ] || continue
  folder=$(dirname "$file")
  tfolder=$(dirname "$target")
  [ "$tfolder" = platform ] && tfolder=-
  allowed=$(allowed_for "$folder")
  if [ "$target" = "$(basename "$target")" ]; then
    complain "$file:$line: includes \"$target\" without its folder"
  elif [ "$allowed" = "?" ]; then
    complain "$file:$line: $folder/ is a platform folder with no rule in tests/check_layers.sh"
  elif [ "$allowed" = "*" ]; then
    # The benchmarks measure the sound with the SDL tests' own probe.
    case $folder in tests|tests/*|bench) ;; *)
      [[ $target == tests/* ]] && complain "$file:$line: $folder/ must not include $target (a file of the tests)" ;;
    esac
  else
    ok=0
    for a in $allowed; do
      if [ "$a" = "$tfolder" ] || { [ "$a" = gfx ] && [[ $tfolder == gfx/* ]]; }; then ok=1; fi
    done
    [ $ok -eq 1 ] || complain "$file:$line: $folder/ must not include $target (allowed: ${allowed//-/platform\/*.h})"
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . \
           --include='*.h' --include='*.cpp' --include='*.inc' --exclude-dir=build* --exclude-dir=.git \
           --exclude-dir=node_modules | sed 's#^\./##')

# SDL and fontconfig headers only in the SDL host, FluidSynth's only in the synthesiser.
while IFS= read -r hit; do
  file=${hit#./}
  file=${file%%:*}
  header=$(sed -nE 's/.*include[[:space:]]*[<"]([A-Za-z_]+).*/\1/p' <<<"$hit")
  case $file in
    tools/*|tests/*|bench/*) ;;
    platform/sdl/*) [ "$header" = fluidsynth ] && complain "$hit: FluidSynth outside the synthesiser" ;;
    platform/synth/*) [ "$header" = fluidsynth ] || complain "$hit: SDL outside the SDL host" ;;
    *) complain "$hit: SDL, fontconfig or FluidSynth header outside the SDL host and the synthesiser" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|fontconfig)' . \
           --include='*.h' --include='*.cpp' --include='*.inc' --exclude-dir=build* --exclude-dir=.git)

[ $status -eq 0 ] && echo "includes follow the layers"
exit $status
