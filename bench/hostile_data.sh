#!/usr/bin/env bash
# Peak memory of the game with the worst files we can make standing in each of its data
# slots, under each limit and over it, for each game program given, side by side: the start
# effect (wave02.wav, played at Space), area 0's backdrop (bg01.jpg) and its tune (bgm1.mid
# and its render bgm1.ogg, or the MIDI file alone, synthesised live), both opened once the
# story has passed. The game starts, Space starts a new game, and SECONDS after it (default
# 10 for the effect, 22 for the others, past the story) its peak memory is read and it is
# ended; "gone" when it ended by itself. Needs an X display (DISPLAY) and xdotool; ROUNDS
# runs each (default 3), min / median / max; ONLY='PATTERN' runs the files whose SLOT~WHAT
# name matches. Every program plays from a copy of build/data.
# Usage: bench/hostile_data.sh GAME...   (e.g. an earlier build's zandorax, then build/zandorax)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/zandorax
rounds=${ROUNDS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files"
# Each file is named SLOT~WHAT: it stands as data/SLOT.
python3 - "$dir/files" build/data <<'PY'
import shutil, struct, sys, zlib
out, data = sys.argv[1], sys.argv[2]
def wave(tag, channels, rate, bits, frames):
    align = channels * bits // 8
    size = frames * align
    head = b"RIFF" + struct.pack("<I", 36 + size) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * align, align, bits)
    return head + b"data" + struct.pack("<I", size)
def put(name, head, size=0):
    with open(f"{out}/{name}", "wb") as f:
        f.write(head)
        f.truncate(max(size, len(head)))  # the rest reads as silence, or as zero bytes
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def grey_png(side):
    rows = zlib.compress((b"\0" + b"\x80" * side) * side, 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")
def midi(events):
    track = events + b"\x00\xff\x2f\x00"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track
hour_note = bytes.fromhex("4d546864000000060000000100604d54726b0000001100c00000903c40aa9800803c0000ff2f00")
# The start effect.
put("wave02.wav~midi-hour-note", hour_note)
put("wave02.wav~wave-300mb", wave(1, 2, 44100, 16, (300 << 20) // 4), 36 + 8 + (300 << 20))
put("wave02.wav~wave-at-limit", wave(3, 2, 96000, 32, 5 * 96000), 44 + 5 * 96000 * 8)  # 5 s, 3.8 MB
shutil.copy(f"{data}/bgm1.ogg", f"{out}/wave02.wav~ogg-tune")
# The backdrop: at the limits (2048 pixels a side, 16 MB) and over them.
put("bg01.jpg~png-at-limit", grey_png(2048))
put("bg01.jpg~png-16384", grey_png(16384))
put("bg01.jpg~junk-16mb", b"\xff\xd8\xff\xe0", 16 << 20)
# The tune: MIDI files of notes on and off a tick apart, over and over, at the 512 KB limit
# (with its render, and alone, synthesised live: "-live" takes the render away) and at 64 MB;
# the hour's note; a render that is a 300 MB recording, or a MIDI file.
def notes(size):
    return midi(b"\x00\xc0\x00" + b"\x01\x90\x3c\x40\x01\x80\x3c\x00" * ((size - 64) // 8))
put("bgm1.mid~midi-512kb", notes(512 << 10))
put("bgm1.mid~midi-512kb-live", notes(512 << 10))
put("bgm1.mid~midi-64mb", notes(64 << 20))
put("bgm1.mid~midi-hour-note", hour_note)
put("bgm1.ogg~wave-300mb", wave(1, 2, 44100, 16, (300 << 20) // 4), 36 + 8 + (300 << 20))
put("bgm1.ogg~midi-hour-note", hour_note)
PY
ls -s "$dir/files"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds"
printf '%-34s %-30s %26s\n' "slot~file" program "peak MB (min med max)"
for file in "$dir"/files/*; do
  name=$(basename "$file")
  # shellcheck disable=SC2254 # ONLY is a pattern to match the names against
  case $name in ${ONLY:-*}) ;; *) continue ;; esac
  slot=${name%%~*}
  seconds=${SECONDS_EACH:-$([ "$slot" = wave02.wav ] && echo 10 || echo 22)}
  for game in "$@"; do
    peaks=()
    for _ in $(seq "$rounds"); do
      rm -rf "$dir/game"
      mkdir -p "$dir/game"
      cp "$game" "$dir/game/zandorax"
      cp -r build/data "$dir/game/data"
      cp "$file" "$dir/game/data/$slot"
      case $name in *-live) rm "$dir/game/data/${slot%.mid}.ogg" ;; esac
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$dir/game/zandorax" >/dev/null 2>&1 &
      pid=$!
      timeout 30 xdotool search --sync --all --pid "$pid" --name '^ZANDORAX Ver' windowfocus --sync >/dev/null 2>&1 || true
      sleep 0.5
      xdotool key space
      sleep "$seconds"
      peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo gone)
      # A game showing a message box ignores SIGTERM (SDL takes it as a close), and SDL
      # shows the box from a child process.
      # shellcheck disable=SC2046 # a word per child's PID
      kill -9 $(cat /proc/"$pid"/task/*/children 2>/dev/null) "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      peaks+=("${peak:-gone}")
    done
    spread=$(printf '%s\n' "${peaks[@]}" | sort -g | awk '{v[NR]=$1} END {printf "%8s %8s %8s", v[1], v[int((NR+1)/2)], v[NR]}')
    printf '%-34s %-30s %26s\n' "$name" "$game" "$spread"
  done
done
