#!/usr/bin/env python3
"""What the game costs, side by side with the floor (a bare SDL program of ours that
presents a still picture and mixes silence), in one run: processor time of the process
and of its audio thread on the title, in play with music, paused, and with a key held at
the game-over prompt; peak memory; start to the first frame. The game plays its tunes'
renders; a second set of rounds plays them live through a soundfont named in
SDL_SOUNDFONTS (FluidR3 when fluid-soundfont-gm is installed, else TimGM6mb). Several
rounds; min / median / max of each, and the ratio of each median to the floor's.

usage: run_bench.py BUILD_DIR [ROUNDS]   (needs DISPLAY, xdotool; see scripts/bench)
"""
import os
import statistics
import subprocess
import sys
import time

BUILD = os.path.abspath(sys.argv[1])
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
WINDOW_S = 5.0  # each measurement
# The window's caption carries the version, which the build's program says.
CAPTION = "ZANDORAX Ver" + subprocess.run([os.path.join(BUILD, "zandorax"), "--version"], stdout=subprocess.PIPE,
                                          text=True, check=True).stdout.split()[-1]
ENV = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
ENV.pop("SDL_SOUNDFONTS", None)


FLUID_R3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TIM = "/usr/share/sounds/sf2/TimGM6mb.sf2"
LIVE_FONT = FLUID_R3 if os.path.isfile(FLUID_R3) else TIM


def start(caption, program, env=ENV):
    """Starts the program; its pid and the ms to its first non-black frame."""
    out = subprocess.run([os.path.join(BUILD, "bench", "zandorax-first-frame"), caption, program],
                         env=env, stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    return int(out[0]), float(out[1])


def tasks(pid):
    """{tid: (name, ns on the processor)} of every live thread."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
        except OSError:
            continue
        out[tid] = (name, ns)
    return out


def audio_threads(pid):
    return [t for t, (name, _) in tasks(pid).items() if name.startswith("SDLAudio")]


def cpu(pid, seconds=WINDOW_S):
    """Percent of one core over the window: (process, audio thread). Threads that start in
    the window count from zero; one that ends in it is lost (none does: see the waits)."""
    before = tasks(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    after = tasks(pid)
    elapsed = time.monotonic() - t0
    total = audio = 0
    for tid, (name, ns) in after.items():
        spent = ns - before.get(tid, (name, 0))[1]
        total += spent
        if name.startswith("SDLAudio"):
            audio += spent
    return 100 * total / 1e9 / elapsed, 100 * audio / 1e9 / elapsed


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


def wait_until(test, timeout, what):
    give_up = time.monotonic() + timeout
    while time.monotonic() < give_up:
        if test():
            return
        time.sleep(0.02)
    raise RuntimeError(f"gave up waiting for {what}")


def key(action, name):
    subprocess.run(["xdotool", action, name], check=True)


def focus(caption, pid):
    # Our own window: one an earlier round left behind may still be listed by its caption.
    subprocess.run(["xdotool", "search", "--sync", "--all", "--pid", str(pid), "--name", f"^{caption}$",
                    "windowfocus", "--sync"], check=True, capture_output=True, timeout=30)


def end(pid):
    """Ends the program and waits until it is gone, window and all."""
    subprocess.run(["kill", str(pid)])
    wait_until(lambda: not alive(pid), 10, f"process {pid} to end")


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def game_round(env=ENV):
    pid, first = start(CAPTION, os.path.join(BUILD, "zandorax"), env)
    try:
        focus(CAPTION, pid)
        r = {"start to first frame, ms": first}
        # The title plays nothing: once the sound card has closed, the title idles.
        wait_until(lambda: not audio_threads(pid), 10, "the title's quiet sound card")
        r["title"] = cpu(pid)
        # A new game: the chime, the story (silent: the card closes), then area 0's music.
        key("key", "space")
        wait_until(lambda: audio_threads(pid), 5, "the chime")
        wait_until(lambda: not audio_threads(pid), 15, "the story's quiet")
        wait_until(lambda: audio_threads(pid), 30, "area 0's music")
        time.sleep(3.7)  # READY, READY GO!: play begins
        key("keydown", "space")  # firing; still held when the ship is lost, about 6 s on
        r["playing with music"] = cpu(pid)
        # The ship is lost; GAME OVER stops the music and the card closes; Space is held.
        wait_until(lambda: not audio_threads(pid), 20, "the game over")
        r["key held at game over"] = cpu(pid)
        key("keyup", "space")
        time.sleep(0.3)
        key("key", "space")  # try again: area 0 from its start, music again
        wait_until(lambda: audio_threads(pid), 5, "the music of the new try")
        time.sleep(3.9)
        key("key", "shift")
        time.sleep(0.3)
        r["paused, music on"] = cpu(pid)
        r["peak memory, MB"] = peak_mb(pid)
        return r
    finally:
        end(pid)


def floor_round():
    pid, first = start("ZANDORAX floor", os.path.join(BUILD, "bench", "zandorax-floor"))
    try:
        time.sleep(1)
        still = cpu(pid)
        return {"start to first frame, ms": first, "still": still, "peak memory, MB": peak_mb(pid)}
    finally:
        end(pid)


def spread(values):
    return f"{min(values):7.2f} {statistics.median(values):7.2f} {max(values):7.2f}"


def main():
    games, floors, lives = [], [], []
    live_env = dict(ENV, SDL_SOUNDFONTS=LIVE_FONT)
    for n in range(ROUNDS):
        # Alternating, so that a busy spell of the machine falls on all of them.
        floors.append(floor_round())
        games.append(game_round())
        lives.append(game_round(live_env))
        print(f"round {n + 1} of {ROUNDS} done", file=sys.stderr)

    floor_cpu = [f["still"][0] for f in floors]
    floor_audio = [f["still"][1] for f in floors]
    print(f"\n{ROUNDS} rounds each, min / median / max; ratio = median / floor's median")
    print(f"set-up: Release build, Xvfb, SDL_AUDIODRIVER=disk to /dev/null, {WINDOW_S:.0f} s per figure\n")
    print(f"{'figure':34} {'game (min med max)':>24} {'floor (min med max)':>24} {'ratio':>6}")
    for scene in ("title", "playing with music", "paused, music on", "key held at game over"):
        for i, part in ((0, "process % of a core"), (1, "audio thread %")):
            got = [g[scene][i] for g in games]
            base = floor_cpu if i == 0 else floor_audio
            ratio = statistics.median(got) / statistics.median(base) if statistics.median(base) > 0 else float("nan")
            print(f"{scene + ', ' + part:34} {spread(got):>24} {spread(base):>24} {ratio:6.2f}")
    for figure in ("peak memory, MB", "start to first frame, ms"):
        got = [g[figure] for g in games]
        base = [f[figure] for f in floors]
        print(f"{figure:34} {spread(got):>24} {spread(base):>24} {statistics.median(got) / statistics.median(base):6.2f}")

    print(f"\nlive synthesis: SDL_SOUNDFONTS={LIVE_FONT}"
          f" (fluid-soundfont-gm {'installed' if os.path.isfile(FLUID_R3) else 'not installed'})")
    for figure, i in (("playing with music", 0), ("playing with music", 1), ("peak memory, MB", None)):
        got = [g[figure] if i is None else g[figure][i] for g in lives]
        base = [f[figure] for f in floors] if i is None else (floor_cpu if i == 0 else floor_audio)
        label = figure if i is None else figure + (", process % of a core" if i == 0 else ", audio thread %")
        ratio = statistics.median(got) / statistics.median(base) if statistics.median(base) > 0 else float("nan")
        print(f"{'live, ' + label:34} {spread(got):>24} {spread(base):>24} {ratio:6.2f}")


if __name__ == "__main__":
    main()
