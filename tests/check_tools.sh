#!/usr/bin/env bash
# The review tools from the outside: bad arguments give status 2 and a message; the sheets
# tool writes its four pictures at the sizes the game uses; the simulator prints one JSON
# line per frame.
set -u
sheets=$1 sim=$2 out=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$out"

"$sheets" >/dev/null 2>"$out.err"; [ $? -eq 2 ] || fail "zandorax-sheets without arguments should exit 2"
[ -s "$out.err" ] || fail "zandorax-sheets gave no message for bad arguments"
"$sheets" "$out" >/dev/null 2>&1 || fail "zandorax-sheets $out failed"
for f in chip mask title contact; do [ -s "$out/$f.png" ] || fail "no $f.png"; done
if command -v identify >/dev/null; then
  [ "$(identify -format '%wx%h' "$out/chip.png")" = 96x448 ] || fail "chip.png is not 96x448"
  [ "$(identify -format '%wx%h' "$out/mask.png")" = 96x448 ] || fail "mask.png is not 96x448"
  [ "$(identify -format '%wx%h' "$out/title.png")" = 224x112 ] || fail "title.png is not 224x112"
fi

for bad in "--area 51" "--area x" "--frames" "--bogus 1" "--area 3 --keys /nonexistent"; do
  # shellcheck disable=SC2086
  "$sim" $bad >/dev/null 2>"$out.err"; rc=$?
  [ $rc -eq 2 ] || fail "zandorax-sim $bad exited $rc, not 2"
  [ -s "$out.err" ] || fail "zandorax-sim $bad gave no message"
done
lines=$("$sim" --area 0 --frames 5 | wc -l)
[ "$lines" -eq 5 ] || fail "zandorax-sim --frames 5 printed $lines lines"
"$sim" --area 0 --frames 1 | grep -q '^{"frame":1,"area":0,"state":0,' || fail "unexpected first frame line"
echo "tools ok"
