# Sourced by the page's benchmarks: reads their options [ROUNDS] [--against REV]; builds this tree's page into build-web/page (and the desktop
# build in build/ that it needs) with the browser driver in build-web/npm, and, given a commit,
# the page of that commit into a folder of its own, the one item of the array earlier (empty
# without a commit; the folder is removed on exit).
# shellcheck shell=bash disable=SC2034  # earlier, rounds and against are read by the sourcing script

build_pages() {
  local against=${1:-}
  scripts/web --build-only >/dev/null
  mkdir -p build-web/npm
  cp tests/web/package.json tests/web/package-lock.json build-web/npm/
  (cd build-web/npm && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  earlier=()
  [ -n "$against" ] || return 0
  earlier_tree=$(mktemp -d)
  trap 'rm -rf "$earlier_tree"' EXIT
  git archive "$(git rev-parse --verify "$against^{commit}")" | tar -x -C "$earlier_tree"
  "$earlier_tree/web/build.sh" build "$earlier_tree/build-web" >/dev/null
  # An earlier build script left the page in its build tree: stage its files as ours does.
  if [ ! -d "$earlier_tree/build-web/page" ]; then
    mkdir -p "$earlier_tree/build-web/page/data"
    cp "$earlier_tree"/build-web/*.html "$earlier_tree"/build-web/*.js "$earlier_tree"/build-web/*.wasm \
       "$earlier_tree"/build-web/*.data "$earlier_tree/build-web/page/"
    cp "$earlier_tree"/build-web/data/*.ogg "$earlier_tree/build-web/page/data/"
  fi
  earlier=("$earlier_tree/build-web/page")
}

# Sets rounds (default 3) and against from the script's arguments; usage is its usage line.
read_options() {
  local usage=$1
  shift
  rounds=3
  against=
  while [ $# -gt 0 ]; do
    case "$1" in
      --against) against=${2:?--against needs a commit}; shift 2 ;;
      [0-9]*) rounds=$1; shift ;;
      *) echo "usage: $usage" >&2; exit 2 ;;
    esac
  done
}
