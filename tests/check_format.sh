#!/usr/bin/env bash
# The C++ lines changed since a base follow .clang-format; the rest of the tree keeps its
# hand-laid tables (HACKING.md, "Style"). Prints clang-format's proposed diff and fails when
# it is not empty. The base: ZX_FORMAT_BASE when set, else where HEAD left its upstream
# branch, else HEAD, so what is not yet committed is checked. Outside a git checkout there
# is nothing to compare: it says so and passes.
# Usage: check_format.sh SOURCE_DIR
set -uo pipefail
src=${1:?usage: check_format.sh SOURCE_DIR}
cd "$src" || exit 2
if ! command -v git >/dev/null || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$src is not a git checkout: no changed lines to check, skipped"
  exit 0
fi
# git clang-format takes its lines from a diff without rename detection, which would count
# a moved file as all new; clang-format-diff is given git diff -M's lines instead.
format_diff=$(command -v clang-format-diff-14 || command -v clang-format-diff) ||
  { echo "clang-format-diff is not installed (scripts/setup --tests installs clang-format)" >&2; exit 2; }
binary=$(command -v clang-format-14 || command -v clang-format) ||
  { echo "clang-format is not installed (scripts/setup --tests installs it)" >&2; exit 2; }

if [ -n "${ZX_FORMAT_BASE:-}" ]; then
  base=$(git rev-parse --verify -q "$ZX_FORMAT_BASE^{commit}") ||
    { echo "ZX_FORMAT_BASE=$ZX_FORMAT_BASE names no commit" >&2; exit 2; }
  said="ZX_FORMAT_BASE ($ZX_FORMAT_BASE)"
elif git rev-parse --verify -q '@{upstream}' >/dev/null 2>&1 && base=$(git merge-base HEAD '@{upstream}'); then
  said="the merge-base with $(git rev-parse --abbrev-ref '@{upstream}') ($(git rev-parse --short "$base"))"
elif base=$(git rev-parse --verify -q HEAD); then
  said="HEAD"
else
  base=$(git hash-object -t tree /dev/null) said="an empty tree (no commit yet)"
fi

cpp=('*.cpp' '*.h')
changes() {
  # Plain prefixes and no colour or external tool, whatever the user's git settings.
  git diff -U0 -M --diff-filter=d --relative --no-color --no-ext-diff --src-prefix=a/ --dst-prefix=b/ \
    "$base" -- "${cpp[@]}"
  # A new file not yet added is all changed lines.
  local f
  git ls-files -z --others --exclude-standard -- "${cpp[@]}" | while IFS= read -r -d '' f; do
    printf '+++ b/%s\n@@ -0,0 +1,%d @@\n' "$f" "$(awk 'END { print NR }' "$f")"
  done
}
diffs=$(changes | "$format_diff" -p1 -regex '.*\.(cpp|h)' -binary "$binary") || exit 2
if [ -n "$diffs" ]; then
  printf '%s\n' "$diffs"
  echo "C++ lines changed since $said are not formatted as .clang-format says: apply the diff above (patch -p0)"
  exit 1
fi
echo "the C++ lines changed since $said are formatted"
