#!/usr/bin/env python3
"""Writes the worst files we can make for the game's readers, under each limit and over it,
for bench/hostile_files.sh to time. usage: hostile_files.py OUTDIR"""
import os
import sys

GAME = "1.02"
TITLE_KEYS = (16, 27, 32, 37)  # Shift, Esc, Space, Left: what the title polls
POLLS_BETWEEN_FRAMES = 1 << 22  # replay/replay_file.h


def sealed(body):
    body = body.encode() if isinstance(body, str) else body
    # The checksum of a large body in pieces: the same FNV-1a, faster in big steps.
    h = 2166136261
    for i in range(0, len(body), 1 << 16):
        for b in body[i:i + (1 << 16)]:
            h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return body + b"end %08x\n" % h


def head(frames=0):
    return f"ZANDORAX REPLAY 1\ngame {GAME}\nseed 1\n", f"frames {frames}\n"


def replays(out):
    top, tail = head()
    # Memory: as many runs as 64 MB holds, spread so no key answers more polls than allowed.
    limit = 64 << 20
    per_key = (limit - 4096) // 2 // 256
    lines = "".join(f"key {vk}" + " 1" * per_key + "\n" for vk in range(256))
    yield "replay-runs-64mb.zxr", sealed(top + lines + tail)
    # The same runs in one line: far more answers than any frames allow.
    yield "replay-runs-one-line.zxr", sealed(top + "key 32" + " 1" * ((limit - 4096) // 2) + "\n" + tail)
    # Work over the limit: the title's keys hold four billion "up" answers, many times over.
    runs = " ".join(["4294967295", "0"] * 1500) + " 4294967295"
    yield "replay-spin.zxr", sealed(top + "".join(f"key {vk} {runs}\n" for vk in TITLE_KEYS) + tail)
    # Work at the limit: every answer the title may ask for between frames.
    yield "replay-spin-limit.zxr", sealed(top + "".join(f"key {vk} {POLLS_BETWEEN_FRAMES}\n" for vk in TITLE_KEYS) + tail)
    # As many frames as the file holds, their answers all spent on the title.
    frames = (limit - 4096) // 85 * 16
    hashes = ("hash" + " 0000" * 16 + "\n") * (frames // 16)
    polls = 4 * frames + POLLS_BETWEEN_FRAMES
    yield "replay-frames-spin.zxr", sealed(top + "".join(f"key {vk} {polls}\n" for vk in TITLE_KEYS) + f"frames {frames}\n" + hashes)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in replays(out):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
