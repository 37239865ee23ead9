#!/usr/bin/env bash
# The page given a large file to watch as a replay: the renderer's memory and the page's
# longest stall and task, for a 300 MB and a 1 GB file (ZX_FILE_MB to choose others;
# ZX_FILE_KIND=replay for replays that read as valid), on this tree's page and, with
# --against REV, on that commit's page too, turn about in every round.
# Usage: bench/page_files.sh [ROUNDS] [--against REV]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/web_pages.sh
. bench/web_pages.sh
read_options "bench/page_files.sh [ROUNDS] [--against REV]" "$@"
build_pages "$against"
ZX_NPM_DIR="$PWD/build-web/npm" node bench/page_files.js "$rounds" "$PWD/build-web/page" "${earlier[@]}"
