#!/usr/bin/env bash
# Installs the built game into a temporary prefix whose path holds a blank, runs the
# installed game from elsewhere until its title shows, validates the desktop entry,
# metainfo and manual page, then packs the .deb and checks its contents and lintian.
# Usage: check_install.sh BUILD_DIR   (needs DISPLAY for the run)
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
tmp=$(mktemp -d)
game_pid=""
cleanup() { [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$tmp/a prefix/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zandorax share/zandorax/data/bg01.jpg share/zandorax/data/wave04.wav \
         share/applications/zandorax.desktop share/metainfo/org.zandorax.Zandorax.metainfo.xml \
         share/man/man6/zandorax.6.gz share/doc/zandorax/README.md share/doc/zandorax/LICENSE; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zandorax.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size is not ${size}x${size}"
done

# The installed tree finds its data from wherever it is started, even after a move.
mv "$tmp/a prefix" "$tmp/moved prefix"
prefix="$tmp/moved prefix/usr"
mkdir "$tmp/elsewhere" && cd "$tmp/elsewhere"
"$prefix/bin/zandorax" --scale 1 2>"$tmp/stderr" &
game_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^ZANDORAX Ver1\.02$' | head -1) ||
  fail "no title window: $(cat "$tmp/stderr")"
# The title is drawn (not a black window): wait for lit pixels.
for _ in $(seq 50); do
  lit=$(import -window "$win" -format '%[fx:mean]' info: 2>/dev/null || echo 0)
  awk "BEGIN{exit !($lit > 0.01)}" && break
  sleep 0.2
done
awk "BEGIN{exit !($lit > 0.01)}" || fail "the title never showed"
kill -TERM "$game_pid"  # SDL turns it into the window's close
status=0; wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$tmp/stderr")"
cd "$tmp"

desktop-file-validate "$prefix/share/applications/zandorax.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.zandorax.Zandorax.metainfo.xml"
page=$(MANWIDTH=80 man -l "$prefix/share/man/man6/zandorax.6.gz" 2>"$tmp/man.err")
grep -q -- '--fullscreen' <<<"$page" || fail "the manual page did not render"
[ ! -s "$tmp/man.err" ] || fail "man complained: $(cat "$tmp/man.err")"

# The package.
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/pkg/zandorax_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/zandorax ./usr/share/zandorax/data/bg01.jpg ./usr/share/applications/zandorax.desktop \
         ./usr/share/icons/hicolor/256x256/apps/zandorax.png ./usr/share/metainfo/org.zandorax.Zandorax.metainfo.xml \
         ./usr/share/man/man6/zandorax.6.gz ./usr/share/doc/zandorax/copyright; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2.0-0' <<<"$depends" || fail "no library dependencies: $depends"
grep -q 'fonts-morisawa-bizud-gothic' <<<"$depends" || fail "no font dependency: $depends"
# Lines of the long description that start with two blanks show verbatim, not as prose.
description=$(dpkg-deb -f "$deb" Description)
if grep -q '^  ' <<<"$description"; then fail "the long description is not prose: $description"; fi
lintian --no-tag-display-limit "$deb" >"$tmp/lintian" 2>&1 || true
if grep -q '^E:' "$tmp/lintian"; then cat "$tmp/lintian" >&2; fail "lintian reports errors"; fi
echo "installed, ran, validated and packaged"
