# shellcheck shell=bash
# Sourced by the web page's benchmark scripts: web_pages [REV] builds this tree's page
# (scripts/web --build-only, into build-web/page) and the browser driver (build-web/npm), and
# with REV also the page of that commit from this desktop build's data, in a folder removed
# when the calling script exits. It leaves the folders to serve in the array "pages": this
# tree's first, then REV's.
web_pages() {
  local against=${1:-}
  scripts/web --build-only >/dev/null
  mkdir -p build-web/npm
  cp tests/web/package.json tests/web/package-lock.json build-web/npm/
  (cd build-web/npm && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  pages=("$PWD/build-web/page")
  [ -n "$against" ] || return 0
  web_pages_tree=$(mktemp -d)
  trap 'rm -rf "$web_pages_tree"' EXIT
  git archive "$(git rev-parse --verify "$against^{commit}")" | tar -x -C "$web_pages_tree"
  "$web_pages_tree/web/build.sh" build "$web_pages_tree/build-web" >/dev/null
  # An earlier build script left the page in its build tree: stage its files as ours does.
  if [ ! -d "$web_pages_tree/build-web/page" ]; then
    mkdir -p "$web_pages_tree/build-web/page/data"
    cp "$web_pages_tree"/build-web/*.html "$web_pages_tree"/build-web/*.js "$web_pages_tree"/build-web/*.wasm \
       "$web_pages_tree"/build-web/*.data "$web_pages_tree/build-web/page/"
    cp "$web_pages_tree"/build-web/data/*.ogg "$web_pages_tree/build-web/page/data/"
  fi
  pages+=("$web_pages_tree/build-web/page")
}
