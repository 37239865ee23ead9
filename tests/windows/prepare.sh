#!/usr/bin/env bash
# tests/windows/prepare.sh SOURCE_DIR BUILD_DIR OUT_DIR: the Windows build for the tests, from
# this desktop build: the zip built (SDL only the first time), unzipped into a folder whose
# path holds a blank and into one whose name holds Cyrillic and Japanese letters too, and
# Wine's prefixes made (its first start is the slow one), one of them at 150 %. Wine's settings (WINEPREFIX inside
# OUT_DIR, WINEDEBUG) come from outside.
set -euo pipefail
src=${1:?usage: prepare.sh SOURCE_DIR BUILD_DIR OUT_DIR}
build=${2:?}
out=${3:?}
"$src/windows/sources.sh"
zip=$("$src/windows/build.sh" "$build" "$out" | tail -n1)
rm -rf "$out/played here"
mkdir -p "$out/played here"
unzip -q "$zip" -d "$out/played here"
rm -rf "$out/Игры ゲーム"
mkdir -p "$out/Игры ゲーム"
unzip -q "$zip" -d "$out/Игры ゲーム"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
test -f "$WINEPREFIX/system.reg"
# A second prefix with the screen's scale at 150 %, as many Windows laptops have it.
(
  export WINEPREFIX="$WINEPREFIX-150"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
  wineserver -w
  grep -q '"LogPixels"=dword:00000090' "$WINEPREFIX/user.reg"
)
