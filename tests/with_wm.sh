#!/usr/bin/env bash
# Runs a command on a private X server of 1920 x 1080 (or ZX_XVFB_SIZE, e.g. 3840x2160) with
# a small window manager (openbox), as a player's desktop has one: fullscreen and focus only
# mean something there.
# Usage: with_wm.sh COMMAND [ARG]...
set -euo pipefail
command -v openbox >/dev/null || { echo "with_wm.sh: openbox is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# The server picks a free display number itself and tells us through a pipe, unless
# ZX_XVFB_DISPLAY names one (on a machine shared by several people, each keeps to theirs).
mkfifo "$tmp/display"
if [ -n "${ZX_XVFB_DISPLAY:-}" ]; then
  Xvfb ":$ZX_XVFB_DISPLAY" -displayfd 3 -screen 0 "${ZX_XVFB_SIZE:-1920x1080}x24" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
else
  Xvfb -displayfd 3 -screen 0 "${ZX_XVFB_SIZE:-1920x1080}x24" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
fi
xvfb_pid=$!
read -r -t 20 n <"$tmp/display"
export DISPLAY=":$n"
# A config of our own: the machine's openbox settings must not change what we test.
cat >"$tmp/rc.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
HOME="$tmp" openbox --config-file "$tmp/rc.xml" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export ZX_WINDOW_MANAGER=openbox
"$@"
