#!/usr/bin/env bash
# The web page's figures, side by side in one run: download sizes, the bytes and the time to
# the first title frame (a first visit, a revisit served by the service worker, an offline
# reload) on the loopback server, and processor time while playing a replay of the first
# areas, against the desktop game playing it on a private X server and an empty page that
# runs the game's frame timer.
# Usage: bench/web_figures.sh [ROUNDS] [--against REV]
#   --against REV also builds the page of the commit REV (from this desktop build's data)
#   and measures it in the same rounds, turn about with this one (its page must play replays).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
against=
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against=${2:?--against needs a commit}; shift 2 ;;
    [0-9]*) rounds=$1; shift ;;
    *) echo "usage: bench/web_figures.sh [ROUNDS] [--against REV]" >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/web_pages.sh
. bench/web_pages.sh
web_pages "$against"
ZX_NPM_DIR="$PWD/build-web/npm" node bench/web_figures.js "${pages[0]}" "$PWD/build" "$rounds" "${pages[@]:1}"
