#!/usr/bin/env bash
# The tree's scripts pass a linter that finds bugs: every shell script passes shellcheck, every
# Python file pyflakes (undefined names, unused imports and variables, syntax errors). A
# script is known by its extension or by its first line, wherever it lives, so a file that
# moves or a new tool without an extension is still checked.
# Usage: check_scripts.sh shell|python SOURCE_DIR
set -uo pipefail
kind=${1:?usage: check_scripts.sh shell|python SOURCE_DIR} src=${2:?usage: check_scripts.sh shell|python SOURCE_DIR}
case $kind in
  # Every shell shellcheck knows (bash, sh, dash, ksh).
  shell) linter=shellcheck ext='*.sh' shebang='^#!.*[/ ](ba|da|k)?sh([[:space:]]|$)' ;;
  python) linter=pyflakes3 ext='*.py' shebang='^#!.*[/ ]python[0-9.]*([[:space:]]|$)' ;;
  *) echo "check_scripts.sh: no such kind: $kind" >&2; exit 2 ;;
esac
command -v "$linter" >/dev/null || { echo "$linter is not installed (scripts/setup --tests installs it)" >&2; exit 2; }
cd "$src" || exit 2

# The files of the tree and the new ones not yet added, never a build folder's.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard)
else
  mapfile -d '' listed < <(find . \( -name .git -o -name node_modules -o -path ./build -o -path './build-*' \) -prune \
    -o -type f -print0 | sed -z 's|^\./||')
fi
files=() others=()
for f in "${listed[@]}"; do
  [ -f "$f" ] || continue  # deleted, not yet committed
  # shellcheck disable=SC2053 # ext is a pattern
  if [[ $f == $ext ]]; then files+=("$f"); elif [[ ${f##*/} != *.* ]]; then others+=("$f"); fi
done
# Files without an extension are scripts by their first line.
if [ ${#others[@]} -gt 0 ]; then
  mapfile -t more < <(awk -v re="$shebang" 'FNR == 1 { if ($0 ~ re) print FILENAME; nextfile }' "${others[@]}")
  files+=("${more[@]}")
fi
[ ${#files[@]} -gt 0 ] || { echo "no $kind scripts found in $src"; exit 1; }

"$linter" "${files[@]}" || exit 1
echo "${#files[@]} $kind scripts pass $linter"
