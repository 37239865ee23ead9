#!/usr/bin/env bash
# The web page's figures, side by side in one run: download sizes, page load to the first
# title frame on the loopback server, and processor time while playing against the
# desktop game on a private X server. Usage: bench/web_figures.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
scripts/web --build-only >/dev/null
mkdir -p build-web/npm
cp tests/web/package.json tests/web/package-lock.json build-web/npm/
(cd build-web/npm && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
exec node bench/web_figures.js "$PWD/build-web" "$PWD/build" "$rounds"
