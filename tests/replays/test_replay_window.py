#!/usr/bin/env python3
"""Replays in the real window, each test under its own Xvfb in its own game folder:
tirvan --replay FILE plays a corpus game back (F faster, P pausing) and shows its recorded
SCORE on the results screen, read from the pixels with the game's own text layer, then
exits 0 without touching save.dat; a file that cannot be played says why in one line and
exits 1; on the title, R plays the selected mode's best game and leaves save.dat as it was;
L opens the REPLAYS browser, whose Z plays the chosen line with the REPLAY mark on the
screen and comes back to the same line, and whose Delete pressed twice removes a file.
Every key press waits for the game's acknowledgement on its test event channel.

Usage: test_replay_window.py TIRVAN DATA TEXTPROBE CORPUS [TestCase.test_name ...]
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "acceptance"))
from game_events import GameEvents, press  # noqa: E402
from gamewin import Label, Shot, TextProbe, read_digits, save_bytes  # noqa: E402

BINARY = DATA = PROBE = CORPUS = None
GAME = "speed-attack-game-over.tvr"  # a short game that is lost: it has results
SCORE_ROW = (255, 175, 128)          # the results table's SCORE row
BROWSER_TOP = 56                     # the REPLAYS screen's first line band
BROWSER_BAR = (80, 48, 64)           # the chosen line's bar
MARK = (255, 112, 80)                # the REPLAY mark


def replay_info(path):
    """The mode, play frames, result and SCORE a replay file holds."""
    with open(path, "rb") as f:
        data = f.read()
    mode, = struct.unpack_from("<i", data, 28)
    frames, key_bytes = struct.unpack_from("<ii", data, 84)
    result, score = struct.unpack_from("<ii", data, 96 + key_bytes)
    return mode, frames, result, score


class ReplayWindow(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tirvan-replay-")
        os.symlink(os.path.abspath(DATA), os.path.join(self.dir, "data"))
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x600x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            number = r.readline().strip()
        self.assertTrue(number, "Xvfb did not report a display")
        self.events = GameEvents(os.path.join(self.dir, "events.log"))
        self.env = self.events.env(dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy"))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.game = None
        self.probe = TextProbe(PROBE)

    def tearDown(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, *args):
        self.game = subprocess.Popen([BINARY, *args], cwd=self.dir, env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def press(self, key):
        press(self.env, self.events, key, alive=self.game)

    def wait(self, what):
        return self.events.wait(what, alive=self.game)

    def shot(self):
        """The window's picture, or None when there is none to take (it may be closing)."""
        try:
            wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "tirvan"],
                                 env=self.env, capture_output=True, text=True, timeout=30).stdout.split()
            if not wid:
                return None
            out = subprocess.run(["import", "-window", wid[0], "-depth", "8", "rgb:-"],
                                 env=self.env, capture_output=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            return None
        return Shot(out) if len(out) == 360 * 480 * 3 else None

    def read_score_row(self):
        """The results table's SCORE, read cell by cell against the text layer's digits,
        once the window shows it (the table stays for its last two stops). Its ink is the
        bright red of the row's colour, which the dimmed grid and rubble behind it lack."""
        label = Label(16, 2, 0, 0, 180 + (180 - 6 * 8) // 2, 100, False, SCORE_ROW, "000000")
        while self.game.poll() is None:
            s = self.shot()
            if s is None:
                continue
            text, worst = read_digits(self.probe, s, label, 6, channel=0, threshold=200)
            if worst <= 0.1:
                return int(text)
        self.fail("the results table never showed its SCORE")

    def finish(self):
        try:
            out, err = self.game.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            self.fail("the game did not end")
        return self.game.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    # --- the tests -----------------------------------------------------------------
    def test_replay_shows_the_recorded_score_and_exits_0_without_a_save(self):
        path = os.path.join(CORPUS, GAME)
        mode, frames, result, score = replay_info(path)
        self.assertEqual(result, 1, "the corpus game is one with results")
        self.start("--replay", path)
        self.wait("ready")
        self.wait("replay 1")
        self.wait("play %d" % mode)  # the replay's first frame is its game's
        start = int(self.events.wait(re.compile(r"^frame (\d+)$"), alive=self.game).split()[1])
        self.press("f")  # four frames to a paced frame
        self.press("p")
        self.wait("pause 1")
        self.press("p")
        self.wait("pause 0")
        self.wait("results 1")
        end = self.events.frame()
        self.assertLess(end - start, frames * 2 // 3, "F did not play it faster")
        self.press("f")  # the results at their own pace again
        self.wait("results 123")
        self.assertEqual(self.read_score_row(), score)
        code, out, err = self.finish()
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")
        self.assertTrue(self.events.seen("closing") or "closing" in self.events.lines)
        self.assertIn("saved 0", self.events.lines)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "save.dat")), "save.dat was written")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "replays")), "the playback recorded")

    def test_a_file_that_cannot_be_played_says_why_and_exits_1(self):
        with open(os.path.join(CORPUS, GAME), "rb") as f:
            good = f.read()
        cases = {
            "missing.tvr": (None, "missing.tvr cannot be read"),
            "save.dat": (save_bytes([5] * 9), "save.dat is not a replay file"),
            "cut.tvr": (good[:-10], "cut.tvr is damaged"),
            "flipped.tvr": (good[:150] + bytes([good[150] ^ 1]) + good[151:], "flipped.tvr is damaged"),
            "later.tvr": (good[:8] + struct.pack("<i", 3) + good[12:],
                          "later.tvr is a replay of format 3; this game plays format 2"),
        }
        for name, (data, says) in cases.items():
            with self.subTest(file=name):
                if data is not None:
                    with open(os.path.join(self.dir, name), "wb") as f:
                        f.write(data)
                self.start("--replay", name)
                code, out, err = self.finish()
                self.assertEqual(code, 1)
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertTrue(lines[0].startswith("tirvan: " + says), err)
                self.assertFalse(self.events.seen("ready"), "a window opened")

    def test_r_on_the_title_plays_the_best_game_and_leaves_the_records(self):
        path = os.path.join(CORPUS, GAME)
        mode, frames, result, score = replay_info(path)
        os.makedirs(os.path.join(self.dir, "replays"))
        shutil.copy(path, os.path.join(self.dir, "replays", "best-speed-attack.tvr"))
        words = [(1 << 24) | (1000 + m) for m in range(9)]
        with open(os.path.join(self.dir, "save.dat"), "wb") as f:
            f.write(save_bytes(words))
        self.start()
        self.wait("title 0")
        for n in range(1, mode + 1):
            self.press("Down")
            self.wait("title %d" % n)
        self.press("r")
        self.wait("replay 1")
        self.wait("play %d" % mode)
        self.press("Right")  # four frames to a paced frame
        self.wait("results 124")
        self.wait("replay 0")
        self.wait("title %d" % mode)
        # Once more, stopped at once with Escape.
        self.press("r")
        self.wait("replay 1")
        self.press("Escape")
        self.wait("replay 0")
        self.wait("title %d" % mode)
        self.game.terminate()
        code, out, err = self.finish()
        self.assertEqual(code, 0, err)
        self.wait("saved 1")
        with open(os.path.join(self.dir, "save.dat"), "rb") as f:
            self.assertEqual(f.read(), save_bytes(words), "a playback changed the records")
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "replays"))),
                         ["best-speed-attack.tvr"], "a playback recorded itself")

    def test_l_opens_the_replays_z_plays_one_marked_and_delete_twice_removes(self):
        folder = os.path.join(self.dir, "replays")
        os.makedirs(folder)
        shutil.copy(os.path.join(CORPUS, GAME), os.path.join(folder, "best-speed-attack.tvr"))
        shutil.copy(os.path.join(CORPUS, "brain-attack-abandoned.tvr"),
                    os.path.join(folder, "last-00.tvr"))
        with open(os.path.join(folder, "last-01.tvr"), "wb") as f:
            f.write(b"TIRVANRP" + bytes(200))  # damaged
        for n in range(300):  # files the browser has no business reading
            with open(os.path.join(folder, "other-%03d.tvr" % n), "wb") as f:
                f.write(bytes(64))
        self.start()
        self.wait("title 0")
        self.press("l")
        self.wait("browser 0 3")
        shot = self.shot()
        self.assertIsNotNone(shot)
        self.assertEqual(shot.px(2, BROWSER_TOP + 1), BROWSER_BAR, "the first line is chosen")
        self.assertEqual(shot.px(2, BROWSER_TOP + 21), (0, 0, 0))
        self.assertGreater(shot.count(12, BROWSER_TOP + 3, 300, BROWSER_TOP + 17,
                                      lambda p: min(p) > 150), 50, "the line has no text")
        self.press("Down")
        self.wait("browser 1 3")
        self.press("Down")
        self.wait("browser 2 3")
        self.press("z")  # the damaged line: nothing to play
        self.press("Up")
        self.wait("browser 1 3")
        self.assertFalse(self.events.seen("replay 1"), "a damaged file was played")

        self.press("z")
        self.wait("replay 1")
        self.wait("play 5")  # BRAIN ATTACK
        marked = False
        while not marked and self.game.poll() is None and not self.events.seen("replay 0"):
            s = self.shot()
            marked = s is not None and s.count(0, 328, 75, 348, lambda p: p == MARK) > 20
        self.assertTrue(marked, "the replay did not say REPLAY")
        self.press("Escape")
        self.wait("replay 0")
        self.wait("browser 1 3")  # the same line chosen

        self.press("Delete")
        self.assertTrue(os.path.exists(os.path.join(folder, "last-00.tvr")), "removed at once")
        self.press("Delete")
        self.wait("browser 1 2")
        self.assertFalse(os.path.exists(os.path.join(folder, "last-00.tvr")))
        self.assertTrue(os.path.exists(os.path.join(folder, "best-speed-attack.tvr")))
        self.press("Escape")
        self.wait("browser -1 0")
        self.wait("title 0")
        self.game.terminate()
        code, out, err = self.finish()
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    BINARY, DATA, PROBE, CORPUS = (os.path.abspath(a) for a in sys.argv[1:5])
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            sys.exit("missing %s: run ./test.sh, which installs it" % tool)
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
