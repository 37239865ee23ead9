#!/usr/bin/env bash
# Peak memory and time of the game with the worst files we can make standing as its start
# effect (data/wave02.wav), under the effect limits and over them, for each game program
# given, side by side: the game starts, Space starts a new game (the effect plays), and
# after SECONDS (default 10) its peak memory is read and it is ended. Needs an X display
# (DISPLAY) and xdotool; ROUNDS runs each (default 3), min / median / max. Every program
# plays from a copy of build/data.
# Usage: bench/hostile_effects.sh GAME...   (e.g. an earlier build's zandorax, then build/zandorax)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/zandorax
rounds=${ROUNDS:-3}
seconds=${SECONDS_EACH:-10}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files"
python3 - "$dir/files" <<'PY'
import struct, sys
out = sys.argv[1]
def wave(tag, channels, rate, bits, frames):
    align = channels * bits // 8
    data = frames * align
    head = b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * align, align, bits)
    return head + b"data" + struct.pack("<I", data)
def put(name, head, size=0):
    with open(f"{out}/{name}", "wb") as f:
        f.write(head)
        f.truncate(max(size, len(head)))  # the rest reads as silence
# One note for an hour, as a MIDI file: 39 bytes.
put("midi-hour-note.wav", bytes.fromhex("4d546864000000060000000100604d54726b0000001100c00000903c40aa9800803c0000ff2f00"))
# 300 MB of sound: a valid WAVE header over silence.
put("wave-300mb.wav", wave(1, 2, 44100, 16, (300 << 20) // 4), 36 + 8 + (300 << 20))
# The longest and largest effect we play: 5 s of 96 kHz stereo float.
put("wave-at-limit.wav", wave(3, 2, 96000, 32, 5 * 96000), 44 + 5 * 96000 * 8)
PY
ls -s "$dir/files"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds; ${seconds} s after Space"
printf '%-22s %-30s %26s\n' file program "peak MB (min med max)"
for file in "$dir"/files/*; do
  for game in "$@"; do
    peaks=()
    for _ in $(seq "$rounds"); do
      rm -rf "$dir/game"
      mkdir -p "$dir/game"
      cp "$game" "$dir/game/zandorax"
      cp -r build/data "$dir/game/data"
      cp "$file" "$dir/game/data/wave02.wav"
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$dir/game/zandorax" >/dev/null 2>&1 &
      pid=$!
      xdotool search --sync --all --pid "$pid" --name '^ZANDORAX Ver1.02$' windowfocus --sync >/dev/null 2>&1 || true
      sleep 0.5
      xdotool key space
      sleep "$seconds"
      peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo gone)
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      peaks+=("$peak")
    done
    spread=$(printf '%s\n' "${peaks[@]}" | sort -g | awk '{v[NR]=$1} END {printf "%8s %8s %8s", v[1], v[int((NR+1)/2)], v[NR]}')
    printf '%-22s %-30s %26s\n' "$(basename "$file")" "$game" "$spread"
  done
done
