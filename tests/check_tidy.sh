#!/usr/bin/env bash
# clang-tidy over our own code with the checks of the root's .clang-tidy (bugs and performance),
# any warning a failure. The files are what the compile database compiles from the source tree,
# so a moved or new file is covered as it is built: the game, the platform and its hosts, the
# programs, the tools, the test library and the benchmarks; not tests/, whose gtest-heavy files
# would take twice as long again; not what the build writes. Warnings in our own headers count.
#   tests/check_tidy.sh BUILD_DIR SOURCE_DIR   (the build configured with CMAKE_EXPORT_COMPILE_COMMANDS)
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd) || exit 2
source=$(cd "${2:?source dir}" && pwd) || exit 2
db=$build/compile_commands.json
[ -f "$db" ] || { echo "no $db: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON"; exit 2; }
command -v clang-tidy >/dev/null || { echo "clang-tidy is missing: scripts/setup --tests installs it"; exit 2; }

mapfile -d '' files < <(python3 - "$db" "$source" "$build" <<'EOF'
import json, os, sys
db, source, build = sys.argv[1:]
names = set()
for entry in json.load(open(db)):
    name = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if name.startswith(source + "/") and not name.startswith(build + "/") \
            and not name.startswith(source + "/tests/"):
        names.add(name)
sys.stdout.write("".join(name + "\0" for name in sorted(names)))
EOF
)
[ ${#files[@]} -gt 0 ] || { echo "the compile database in $build lists none of our files"; exit 2; }

# Our headers: anything under the source tree (the system's and the libraries' are not).
# shellcheck disable=SC2001 # one sed escapes every character a regular expression gives meaning to
headers="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$source")/"
tidy_one() {
    local out status
    # The build's gcc-only options (a false alarm left out by name) mean nothing to clang.
    out=$(clang-tidy -p "$build" --quiet --warnings-as-errors='*' --header-filter="$headers" \
        --extra-arg=-Wno-unknown-warning-option "$1" 2>&1)
    status=$?
    # Its counts of what it found or kept quiet say nothing the warnings do not.
    out=$(grep -vE '^[0-9]+ warnings? (generated|treated as errors)\.$' <<<"$out")
    [ -n "$out" ] && printf '%s\n' "$out"
    [ $status -eq 0 ] || { echo "clang-tidy: $1 fails"; return 1; }
}
export -f tidy_one
export build headers
# shellcheck disable=SC2016 # "$1" is the inner shell's: the file xargs hands it
if printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'tidy_one "$1"' tidy_one; then
    echo "clang-tidy: ${#files[@]} files clean"
else
    exit 1
fi
