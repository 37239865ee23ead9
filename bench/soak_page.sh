#!/usr/bin/env bash
# The page played for MINUTES (default 15): replays and recordings turn about, the renderer's
# memory sampled all along. Usage: bench/soak_page.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-15}" in ''|*[!0-9]*) echo "usage: bench/soak_page.sh [MINUTES]" >&2; exit 2 ;; esac
# shellcheck source=bench/web_pages.sh
. bench/web_pages.sh
build_pages ""
ZX_NPM_DIR="$PWD/build-web/npm" node bench/soak_page.js "$PWD/build-web/page" "${1:-15}"
