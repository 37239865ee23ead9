#!/usr/bin/env bash
# The web page's pace at 1x and 6x CPU throttling (bench/web_pace.js says what it measures):
# the intervals between the page's pictures while it replays tests/replays/areas.zxr, play
# frames apart from the screens, where the late ones' time went, and the tunes' first notes,
# decoding and breaks; then each tune's decoding by the page's decoder against the browser's
# (bench/web_tunes.js); min / median / max over the rounds.
# Usage: bench/web_pace.sh [ROUNDS] [--rates 1,6] [--against REV]
#   --against REV also builds the page of the commit REV and measures it in the same rounds,
#   turn about with this one.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
rates=1,6
against=
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against=${2:?--against needs a commit}; shift 2 ;;
    --rates) rates=${2:?--rates needs a list such as 1,6}; shift 2 ;;
    [0-9]*) rounds=$1; shift ;;
    *) echo "usage: bench/web_pace.sh [ROUNDS] [--rates 1,6] [--against REV]" >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/web_pages.sh
. bench/web_pages.sh
build_pages "$against"
export ZX_NPM_DIR="$PWD/build-web/npm"
node bench/web_pace.js "$rounds" "$rates" "$PWD/build-web/page" "${earlier[@]}"
node bench/web_tunes.js "$rounds" "$PWD/build-web/page"
