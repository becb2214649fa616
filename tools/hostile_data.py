#!/usr/bin/env python3
"""Measures what the worst data/ costs: the game runs under its own Xvfb (SDL's dummy audio
driver, which runs the mixer in real time) with its own sound set and with a data/ folder in
which every file is hostile (tests/support/hostile_sounds.py), several times each. For each
run: the time from the launch to the game's `ready` and to its first title frame, and the
resident memory (VmRSS) and its peak (VmHWM) after five seconds of an ENDLESS game with its
music and effects. Prints the medians and the differences; asserts nothing.

Usage: tools/hostile_data.py BUILD_DIR [RUNS]   (needs Xvfb, xdotool and ffmpeg)
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from game_run import GameRun, read_status  # noqa: E402
import hostile_sounds  # noqa: E402


def one_run(binary, data):
    folder = tempfile.mkdtemp(prefix="tirvan-measure-")
    os.symlink(os.path.abspath(data), os.path.join(folder, "data"))
    run = GameRun(binary, folder).start_x()
    try:
        run.launch()
        run.wait("ready")
        ready = time.monotonic() - run.started
        run.wait("title 0")
        title = time.monotonic() - run.started
        run.press("z")
        run.wait("play 0")
        for key in ("Left", "z", "Up", "z"):  # effects of their own, over the music
            run.press(key)
        run.events.wait_frames(250, alive=run.game)
        memory = read_status(run.game.pid)
        run.close()
        return {"ready": ready, "title": title, "rss": memory["VmRSS"], "peak": memory["VmHWM"]}
    finally:
        run.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    binary = os.path.join(build, "tirvan")
    hostile = tempfile.mkdtemp(prefix="tirvan-worst-data-")
    try:
        made = hostile_sounds.make(hostile)
        print("the worst data/:")
        for name in sorted(made):
            print("  %-9s %s" % (name, made[name]))
        results = {}
        for label, data in (("own sound set", os.path.join(build, "data")), ("worst data/", hostile)):
            samples = [one_run(binary, data) for _ in range(runs)]
            results[label] = {k: statistics.median(s[k] for s in samples) for k in samples[0]}
        print("\nmedians of %d runs each:" % runs)
        print("%-14s %12s %12s %14s %14s" % ("", "ready (s)", "title (s)", "resident MiB", "peak MiB"))
        for label, r in results.items():
            print("%-14s %12.3f %12.3f %14.1f %14.1f" % (label, r["ready"], r["title"],
                                                        r["rss"] / 1024, r["peak"] / 1024))
        own, worst = results["own sound set"], results["worst data/"]
        print("%-14s %+12.3f %+12.3f %+14.1f %+14.1f" % (
            "difference", worst["ready"] - own["ready"], worst["title"] - own["title"],
            (worst["rss"] - own["rss"]) / 1024, (worst["peak"] - own["peak"]) / 1024))
    finally:
        shutil.rmtree(hostile, ignore_errors=True)


if __name__ == "__main__":
    main()
