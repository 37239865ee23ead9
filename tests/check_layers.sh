#!/usr/bin/env bash
# The folders include one way only. The game: replay -> flow -> rules -> gfx, tables ->
# platform, where the game sees only the door and the host interface at platform/'s root
# (the host interface names the sound interface, which stands on nothing), and the replay
# opens its files through platform/files.
# Beneath the door, one folder per subsystem (files, dialog, input, text, view, picture,
# sound) holds its interface and, in a folder of each, its backends. A subsystem's own files
# use no backend and no host; a backend uses its subsystem, other subsystems' interfaces
# and, when it stands on SDL, the SDL pieces in platform/sdl/base, never a host or another
# subsystem's backend. A host (sdl, web, scripted) uses any subsystem and the backends of its
# own kind, never another host. A backend lives in its subsystem's folder: a class of an interface (a Sound,
# a TextRasteriser) or a function of one (opening files, decoding pictures) defined elsewhere
# is refused. The entry points (app/), the test library (testing/), tools and benchmarks may
# include any of the code, but never a file from tests/. SDL and fontconfig headers appear
# only in the SDL host and the backends on SDL (and fontconfig in the TrueType text),
# FluidSynth's only in the synthesiser. No platform macro (__EMSCRIPTEN__, _WIN32, ...)
# outside platform/: the build chooses a system's files.
root=${1:?source dir}
cd "$root" || exit 2

subsystems="files dialog input text view picture sound"
hosts="sdl web scripted"

is_subsystem() { [[ " $subsystems " == *" $1 "* ]]; }
is_host() { [[ " $hosts " == *" $1 "* ]]; }

# The folders (from the tree's root) a folder's files may include from; "-" is platform/'s
# own files; a trailing "/*" allows the folder's subfolders too.
allowed_for() {
  local folder=$1
  case $folder in
    replay) echo "replay flow rules gfx tables - platform/files" ; return ;;
    flow) echo "flow rules gfx tables -" ; return ;;
    rules) echo "rules gfx tables -" ; return ;;
    gfx|gfx/*) echo "gfx gfx/* -" ; return ;;
    tables) echo "tables -" ; return ;;
    platform) echo "- platform/sound" ; return ;;
    platform/sdl/base) echo "platform/sdl/base" ; return ;;
    platform/*) ;;
    *) echo "*" ; return ;;  # app, testing, tools, bench, tests: anything but tests/
  esac
  local rest=${folder#platform/} top sub
  top=${rest%%/*}
  sub=${rest#"$top"}
  sub=${sub#/}
  [[ $sub == */* ]] && { echo "?"; return; }
  local interfaces="" s
  for s in $subsystems; do interfaces+=" platform/$s"; done
  if is_subsystem "$top" && [ -z "$sub" ]; then
    # A subsystem's own files: the door and itself; the input's pads answer the dialog.
    case $top in
      input) echo "- platform/input platform/dialog" ;;
      files|view|sound) echo "platform/$top" ;;
      *) echo "- platform/$top" ;;
    esac
  elif is_subsystem "$top"; then
    # A backend: itself, its subsystem and the other subsystems' interfaces; SDL's pieces
    # when it stands on SDL. The SDL sound backend plays MIDI through the synthesiser.
    local extra=""
    [[ $sub == sdl* ]] && extra+=" platform/sdl/base"
    [ "$top/$sub" = sound/sdl_mixer ] && extra+=" platform/sound/synth"
    echo "- platform/$top/$sub$interfaces$extra"
  elif is_host "$top" && [ -z "$sub" ]; then
    # A host picks the backends of its own kind (the page draws its text from baked glyphs).
    local backends=" platform/*/$top*"
    [ "$top" = sdl ] && backends+=" platform/sdl/base"
    [ "$top" = web ] && backends+=" platform/text/baked"
    echo "- platform/$top$interfaces$backends"
  else
    echo "?"
  fi
}

status=0
complain() { echo "$1"; status=1; }

declare -A allowed_cache
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  [[ ${rest#*:} =~ $include_re ]] || continue
  target=${BASH_REMATCH[1]}
  folder=${file%/*}
  [ "$folder" = "$file" ] && folder=.
  tfolder=${target%/*}
  [ "$tfolder" = platform ] && tfolder=-
  [ -n "${allowed_cache[$folder]+set}" ] || allowed_cache[$folder]=$(allowed_for "$folder")
  allowed=${allowed_cache[$folder]}
  if [[ $target != */* ]]; then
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
      if [ "$a" = "$tfolder" ]; then ok=1; fi
      # shellcheck disable=SC2053 # a pattern on purpose: "platform/*/sdl*" is any backend on SDL
      if [[ $a == *\** && $tfolder == $a ]]; then ok=1; fi
    done
    [ $ok -eq 1 ] || complain "$file:$line: $folder/ must not include $target (allowed: ${allowed//-/platform\/*.h})"
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . \
           --include='*.h' --include='*.cpp' --include='*.inc' --exclude-dir='build*' --exclude-dir=.git \
           --exclude-dir=node_modules | sed 's#^\./##')

# SDL and fontconfig headers only in the SDL host and the backends on SDL, FluidSynth's only
# in the synthesiser.
while IFS= read -r hit; do
  file=${hit#./}
  file=${file%%:*}
  header=$(sed -nE 's/.*include[[:space:]]*[<"]([A-Za-z_]+).*/\1/p' <<<"$hit")
  case $file in
    tools/*|tests/*|bench/*) ;;
    platform/sound/synth/*) [ "$header" = fluidsynth ] || complain "$hit: SDL or fontconfig in the synthesiser" ;;
    platform/text/ttf/*|platform/sdl/*|platform/*/sdl*/*)
      [ "$header" = fluidsynth ] && complain "$hit: FluidSynth outside the synthesiser"
      [ "$header" = fontconfig ] && [[ $file != platform/text/ttf/* ]] && complain "$hit: fontconfig outside the TrueType text" ;;
    *) complain "$hit: SDL, fontconfig or FluidSynth header outside the SDL host, its backends and the synthesiser" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|fontconfig)' . \
           --include='*.h' --include='*.cpp' --include='*.inc' --exclude-dir='build*' --exclude-dir=.git)

# A backend outside its subsystem's folder: a class of a subsystem's interface, or the
# definition of a subsystem's function, anywhere else. The tests' doubles may stand anywhere.
backend_patterns=(
  'sound|:[[:space:]]*public[[:space:]]+(sound::)?(Sound|NullSound)\b'
  'text|:[[:space:]]*public[[:space:]]+(M_Function::)?TextRasteriser\b'
  'files|^[A-Za-z_:*<> ]*[ *](files::)?(OpenRegularFile|ReadDataFile|IsRegularFile)\([^;]*$'
  'picture|^[A-Za-z_:*<> ]*[ *](picture::)?(DecodePicture|PictureSize)\([^;]*$'
)
for entry in "${backend_patterns[@]}"; do
  subsystem=${entry%%|*}
  pattern=${entry#*|}
  while IFS= read -r hit; do
    file=${hit#./}
    case ${file%%:*} in
      platform/"$subsystem"/*|tests/*|testing/*|bench/*) ;;
      *) complain "$file: a $subsystem backend outside platform/$subsystem/" ;;
    esac
  done < <(grep -rnE "$pattern" . --include='*.h' --include='*.cpp' --exclude-dir='build*' --exclude-dir=.git)
done

# Platform macros only beneath platform/.
while IFS= read -r hit; do
  file=${hit#./}
  [[ $file == platform/* ]] || complain "$file: a platform macro outside platform/ (let the build choose a file)"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b(__EMSCRIPTEN__|_WIN32|_WIN64|__linux__|__APPLE__|__unix__|_MSC_VER|__MINGW32__|__MINGW64__|__ANDROID__)\b' . \
           --include='*.h' --include='*.cpp' --include='*.inc' --exclude-dir='build*' --exclude-dir=.git)

[ $status -eq 0 ] && echo "includes follow the layers"
exit $status
