#!/usr/bin/env bash
# tests/web/types/check_types.sh NPM_DIR WORK_DIR: type-checks the web page's scripts with
# TypeScript's compiler from NPM_DIR/node_modules (the suite's npm step installs it there; this
# check itself needs no network). Four programs, each with the world its scripts run in: the
# page's classic scripts (web/ and platform/), emscripten's libraries, the page's own workers,
# and the service worker, written into WORK_DIR from its template the way the build writes it.
set -euo pipefail
types=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$types/../../.." && pwd)
tsc=${1:?usage: check_types.sh NPM_DIR WORK_DIR}/node_modules/.bin/tsc
work=${2:?usage: check_types.sh NPM_DIR WORK_DIR}

cd "$src"
status=0
for program in page library workers; do
    "$tsc" --pretty false -p "$types/tsconfig.$program.json" || status=1
done

# The service worker's template, filled by the build's own script with a made-up version and
# lists (a page and a tune), so the check follows whatever the build substitutes.
templates=$( (find web platform -name sw.js.in 2>/dev/null || true) | sort)
[ -n "$templates" ] || { echo "no sw.js.in under web/ or platform/" >&2; exit 1; }
for template in $templates; do
    script=$(dirname "$template")/service_worker.cmake
    [ -f "$script" ] || { echo "$template: no service_worker.cmake beside it" >&2; exit 1; }
    out=$work/$(dirname "$template")
    rm -rf "$out"
    mkdir -p "$out/data"
    : >"$out/index.html"
    : >"$out/data/tune.ogg"
    cmake -DDIR="$out" -DTEMPLATE="$src/$template" -DCORE=./,index.html -DTUNES=data/tune.ogg -P "$script"
    printf '{ "extends": "%s", "files": ["sw.js", "%s"] }\n' \
        "$types/tsconfig.worker.json" "$types/service_worker.d.ts" >"$out/tsconfig.json"
    # Its errors name the template, at the same line (the lists fill one line each).
    "$tsc" --pretty false -p "$out/tsconfig.json" | sed "s|^.*/sw\.js(|$template(|" || status=1
done
exit $status
