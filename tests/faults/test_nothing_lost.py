# Nothing a player has won is lost to the desktop around the game: the real game under its
# own Xvfb, driven through its test event channel. Usage: test_nothing_lost.py CASE GAME DATA
#   two_games        two games on one folder, each changing another mode's record word, closed
#                    one after the other: save.dat keeps both changes, and both games have
#                    replays of their own numbers
#   closed_mid_game  a game in play ended by xdotool windowclose, SIGTERM and SIGHUP: status 0,
#                    the record update ran as after Escape, the game's replay is written and
#                    plays back to its end with --replay
#   odd_slots        replay slots read-only, a FIFO, a folder, a link that loops, a forged
#                    header numbered 0xFFFFFFFF: every game is still recorded, in the next
#                    slot that takes it, and no odd slot is changed
#   damaged_save     a damaged save.dat is kept as save.dat.damaged (save.dat.damaged.1 when
#                    that name is taken), said in one line on stderr, and the records start
#                    empty
#   temporaries      the stale temporaries of dead saves are swept from the game's own folders
#                    at start; a --replay run leaves the temporaries beside its file alone
#   late_x_error     an X request that fails only as SDL closes its video (as a wake-up sent to
#                    the damaged-file dialog's window once it is gone does): the process still
#                    ends with status 0, its records saved (Xlib's own handler would end it
#                    with 1); run through the small program PROBE, the fifth argument
#   wayland          the game under a Wayland compositor (weston's X11 backend inside Xvfb,
#                    whose seat takes XTEST input): it plays, and a compositor that goes away
#                    mid-game leaves its record and its replay saved (skipped without weston)
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from game_events import GameEvents, press  # noqa: E402
from game_run import GameRun  # noqa: E402
from test_hostile import CLEARED, SKIP, Folder, check, save_bytes, words_of  # noqa: E402

HIGH = 0x7E000000  # bits 25..31 of a word: any record update of that mode drops them
# ENDLESS and 3MIN ATTACK both carry high bits: a game of either mode changes its word.
START = [HIGH | CLEARED | 31337, HIGH | 5001] + [0] * 7


def replay_header(path):
    """The sequence number, result and play frames a replay file holds."""
    with open(path, "rb") as f:
        data = f.read()
    sequence, = struct.unpack_from("<I", data, 36)
    frames, key_bytes = struct.unpack_from("<ii", data, 84)
    result, = struct.unpack_from("<i", data, 96 + key_bytes)
    return sequence, result, frames


def start(game, folder, env=None):
    run = GameRun(game, folder.path, env=env).start_x()
    run.launch()
    run.wait("ready")
    run.wait("title 0")
    return run


def abandon_a_game(run, mode=0):
    """From the title on ENDLESS: the mode's game started, played a little, abandoned."""
    for _ in range(mode):
        run.press("Down")
    run.press("z")
    run.wait("play %d" % mode)
    run.events.wait_frames(30, alive=run.game)
    run.press("Escape")
    run.wait(re.compile(r"^title \d"))


def closed(run):
    status = run.close()
    check(status == 0, "the game ends with status 0 (got %s)" % status)
    check(run.wait_gone("saved ") == "saved 1", "its closing step saved the records")


def replays(folder):
    path = folder.file("replays")
    return sorted(n for n in os.listdir(path) if n.startswith("last-")) if os.path.isdir(path) else []


def play_back(game, folder, name):
    """--replay of a recorded file, with no display needed past its window: status."""
    run = GameRun(game, folder.path).start_x()
    try:
        proc = subprocess.run([game, "--replay", folder.file(name)], cwd=folder.path, env=run.env,
                              capture_output=True, text=True, timeout=300)
        return proc.returncode, proc.stderr
    finally:
        run.stop()


# --- two games on one folder ---------------------------------------------------------
def two_games(game, data):
    folder = Folder(data)
    first = second = None
    try:
        folder.write("save.dat", save_bytes(START))
        first = start(game, folder)
        second = start(game, folder)
        abandon_a_game(first, 0)   # ENDLESS's word loses its high bits
        abandon_a_game(second, 1)  # 3MIN ATTACK's word loses its high bits
        closed(first)
        closed(second)
        words = words_of(folder.read("save.dat"))
        check(len(folder.read("save.dat")) == 40, "save.dat stays 40 bytes")
        check(words[0] == CLEARED | 31337, "the first game's change is kept (%#x)" % words[0])
        check(words[1] == 5001, "the second game's change is kept (%#x)" % words[1])
        names = replays(folder)
        numbers = sorted(replay_header(folder.file("replays/" + n))[0] for n in names)
        check(names == ["last-00.tvr", "last-01.tvr"] and numbers == [0, 1],
              "each game has its own replay and number (%s, %s)" % (names, numbers))
    finally:
        for run in (first, second):
            if run is not None:
                run.stop()
        folder.remove()


# --- a window closed mid-game ----------------------------------------------------------
def close_by_windowclose(run):
    wids = subprocess.run(["xdotool", "search", "--class", "tirvan"], env=run.env,
                          capture_output=True, text=True).stdout.split()
    check(len(wids) >= 1, "the game's window is found")
    for wid in wids:
        subprocess.run(["xdotool", "windowclose", wid], env=run.env, stderr=subprocess.DEVNULL)
    return run.game.wait(timeout=120)


def closed_mid_game(game, data):
    ways = [("xdotool windowclose", close_by_windowclose),
            ("SIGTERM", lambda run: run.close(signal.SIGTERM)),
            ("SIGHUP", lambda run: run.close(signal.SIGHUP))]
    for what, close in ways:
        print("--", what)
        folder = Folder(data)
        run = None
        try:
            folder.write("save.dat", save_bytes(START))
            run = start(game, folder)
            run.press("z")
            run.wait("play 0")
            run.press("Left")
            run.events.wait_frames(40, alive=run.game)
            status = close(run)
            check(status == 0, "the game ends with status 0 (got %s)" % status)
            check(run.wait_gone("saved ") == "saved 1", "its closing step saved the records")
            words = words_of(folder.read("save.dat"))
            check(words[0] == CLEARED | 31337, "the game's record update ran (%#x)" % words[0])
            check(replays(folder) == ["last-00.tvr"], "its replay is written")
            _, result, frames = replay_header(folder.file("replays/last-00.tvr"))
            check(result == -1 and frames >= 40, "as an abandoned game of %d frames" % frames)
            status, said = play_back(game, folder, "replays/last-00.tvr")
            check(status == 0, "it plays back to its end (%s: %s)" % (status, said.strip()))
        finally:
            if run is not None:
                run.stop()
            folder.remove()


# --- replay slots of odd kinds ---------------------------------------------------------
def odd_slots(game, data):
    folder = Folder(data)
    run = None
    try:
        os.mkdir(folder.file("replays"))
        folder.write("replays/last-00.tvr", b"kept by the player", mode=0o444)
        os.mkfifo(folder.file("replays/last-01.tvr"))
        os.mkdir(folder.file("replays/last-02.tvr"))
        os.symlink("last-03.tvr", folder.file("replays/last-03.tvr"))  # a loop
        forged = bytearray(96)
        forged[0:8] = b"TIRVANRP"
        struct.pack_into("<I", forged, 8, 1)
        struct.pack_into("<I", forged, 36, 0xFFFFFFFF)
        folder.write("replays/last-15.tvr", bytes(forged))
        run = start(game, folder)
        for _ in range(3):
            abandon_a_game(run)
        closed(run)
        check(folder.read("replays/last-00.tvr") == b"kept by the player", "the kept slot stays")
        kinds = [os.lstat(folder.file("replays/last-%02d.tvr" % n)).st_mode for n in (1, 2, 3)]
        check(stat.S_ISFIFO(kinds[0]) and stat.S_ISDIR(kinds[1]) and stat.S_ISLNK(kinds[2]),
              "the FIFO, the folder and the looping link stay what they were")
        check(folder.read("replays/last-15.tvr") == bytes(forged), "the forged file is not written")
        got = {n: replay_header(folder.file("replays/" + n))[0] for n in ("last-04.tvr",
                                                                          "last-05.tvr",
                                                                          "last-06.tvr")}
        check(got == {"last-04.tvr": 4, "last-05.tvr": 5, "last-06.tvr": 6},
              "the three games went to the next slots that take them, numbered by them (%s)" % got)
        check(run.said().count("could not be written") == 0,
              "a slot passed over is no failure to report")
    finally:
        if run is not None:
            run.stop()
        folder.remove()


# --- a damaged save.dat --------------------------------------------------------------
def damaged_save(game, data):
    folder = Folder(data)
    run = None
    try:
        damaged = save_bytes(START)[:36] + b"\x01\x02\x03\x04"
        folder.write("save.dat", damaged)
        folder.write("save.dat.damaged", b"an earlier one")
        run = GameRun(game, folder.path).start_x()
        run.launch()
        check(run.wait("damaged ") == "damaged save.dat.damaged.1",
              "the message is shown, naming the kept file")
        subprocess.run(["xdotool", "key", "Return"], env=run.env, check=True)
        run.wait("ready")
        run.wait("title 0")
        closed(run)
        check(folder.read("save.dat.damaged.1") == damaged, "the damaged file is kept whole")
        check(folder.read("save.dat.damaged") == b"an earlier one", "beside the earlier copy")
        check(words_of(folder.read("save.dat")) == [0] * 9, "the records start empty")
        lines = [l for l in run.said().splitlines() if "damaged" in l]
        check(len(lines) == 1 and "save.dat.damaged.1" in lines[0],
              "one line on stderr names the kept file (%s)" % lines)
    finally:
        if run is not None:
            run.stop()
        folder.remove()


# --- stale temporaries -----------------------------------------------------------------
def dead_pid():
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def temporaries(game, data):
    folder = Folder(data)
    run = None
    try:
        gone = dead_pid()
        os.mkdir(folder.file("replays"))
        os.mkdir(folder.file("elsewhere"))
        swept = ["save.dat.%d.1.tmp" % gone, "replays/last-04.tvr.%d.3.tmp" % gone]
        beside = "elsewhere/x.tvr.%d.1.tmp" % gone
        kept = ["save.dat.bak", "replays/notes.txt"]
        for name in swept + kept + [beside]:
            folder.write(name, b"x")
        run = start(game, folder)
        abandon_a_game(run)
        closed(run)
        run.stop()
        run = None
        check(not any(os.path.exists(folder.file(n)) for n in swept),
              "the dead saves' temporaries are swept at start")
        check(all(os.path.exists(folder.file(n)) for n in kept), "other files stay")
        os.rename(folder.file("replays/last-00.tvr"), folder.file("elsewhere/x.tvr"))
        status, said = play_back(game, folder, "elsewhere/x.tvr")
        check(status == 0, "the replay plays (%s: %s)" % (status, said.strip()))
        check(os.path.exists(folder.file(beside)), "a --replay run leaves the files beside it")
    finally:
        if run is not None:
            run.stop()
        folder.remove()


# --- a Wayland compositor --------------------------------------------------------------
def wayland(game, data):
    if shutil.which("weston") is None:
        print("skipped: weston is not installed")
        sys.exit(SKIP)
    folder = Folder(data)
    x = GameRun(game, folder.path).start_x()  # the X server weston draws into
    runtime = tempfile.mkdtemp(prefix="tirvan-wayland-")
    os.chmod(runtime, 0o700)
    compositor = play = None
    try:
        folder.write("save.dat", save_bytes(START))
        env = dict(x.env, XDG_RUNTIME_DIR=runtime)
        env.pop("TIRVAN_TEST_EVENTS", None)
        # weston tells its parent it is ready with SIGUSR2 only; its socket appearing is
        # the same moment, and it is what the game connects to.
        compositor = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so",
             "--socket=tirvan-test", "--width=600", "--height=560", "--idle-time=0"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(runtime, "tirvan-test")
        deadline = time.monotonic() + 120
        while not os.path.exists(socket):
            if compositor.poll() is not None or time.monotonic() > deadline:
                check(False, "weston starts")
            time.sleep(0.02)
        events = GameEvents(os.path.join(x.scratch, "wayland-events.log"))
        game_env = {k: v for k, v in env.items() if k != "DISPLAY"}
        game_env.update(SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="tirvan-test",
                        TIRVAN_TEST_EVENTS=events.path)
        play = subprocess.Popen([game], cwd=folder.path, env=game_env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        events.wait("ready", alive=play)
        events.wait("title 0", alive=play)
        # The keyboard goes to the compositor's window, and from its seat to the game, which
        # the kiosk shell shows alone over the whole output and gives the focus.
        windows = subprocess.run(["xdotool", "search", "--class", "weston"], env=env,
                                 capture_output=True, text=True).stdout.split()
        check(len(windows) >= 1, "weston's window is found")
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], env=env, check=True)
        subprocess.run(["xdotool", "mousemove", "--window", windows[0], "300", "300", "click",
                        "1"], env=env, check=True)
        press(env, events, "z", alive=play)
        events.wait("play 0", alive=play)
        press(env, events, "Left", alive=play)
        events.wait_frames(30, alive=play)
        compositor.kill()
        compositor.wait()
        status = play.wait(timeout=120)
        check(status == 0, "the game ends with status 0 when the compositor goes (%s)" % status)
        check(events.wait("saved ", timeout=5) == "saved 1", "its closing step saved the records")
        words = words_of(folder.read("save.dat"))
        check(words[0] == CLEARED | 31337, "the game's record update ran (%#x)" % words[0])
        check(replays(folder) == ["last-00.tvr"], "its replay is written")
    finally:
        for proc in (play, compositor):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait()
        x.stop()
        shutil.rmtree(runtime, ignore_errors=True)
        folder.remove()


def late_x_error(game, data, probe):
    folder = Folder(data)
    run = GameRun(game, folder.path).start_x()
    try:
        done = subprocess.run([probe], env=run.env, capture_output=True, text=True, timeout=120)
        check(done.returncode == 0, "an X error read as SDL closed left status %d (0 expected)%s"
              % (done.returncode, ": " + done.stderr.strip() if done.stderr.strip() else ""))
    finally:
        run.stop()
        folder.remove()


def main():
    case, game, data = sys.argv[1:4]
    game = os.path.abspath(game)
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool")):
        print("skipped: Xvfb or xdotool is missing")
        sys.exit(SKIP)
    {"two_games": two_games, "closed_mid_game": closed_mid_game, "odd_slots": odd_slots,
     "damaged_save": damaged_save, "temporaries": temporaries, "wayland": wayland,
     "late_x_error": lambda g, d: late_x_error(g, d, os.path.abspath(sys.argv[4]))}[case](
        game, data)
    print("PASS")


if __name__ == "__main__":
    main()
