"""The test side of the game's event channel: TIRVAN_TEST_EVENTS names a file the game
appends a line to for each change a test waits on ("ready", "key 5a down", "title 3",
"play 0", "cursor 3 5", "pause 1", "results 122", "options 2", "mute 1", "picture 0 0 360 480",
"frame 812", "closing", "saved 1"). A test waits for the line it needs instead
of guessing from time, and presses a key exactly once: down until the game's key sample
has seen it, up until it has seen that too, so a busy machine only makes the test slower.
"""
import os
import re
import subprocess
import time

# Virtual-key codes of the keys tests press, by xdotool key name.
KEY_CODES = {"Left": 0x25, "Up": 0x26, "Right": 0x27, "Down": 0x28, "z": 0x5A, "x": 0x58,
             "c": 0x43, "Escape": 0x1B, "Return": 0x0D, "space": 0x20, "p": 0x50,
             "Pause": 0x13, "r": 0x52, "f": 0x46, "F1": 0x70, "h": 0x48,
             "l": 0x4C, "Delete": 0x2E, "o": 0x4F, "t": 0x54, "m": 0x4D, "a": 0x41}

WAIT_S = 120.0  # long enough for the slowest loaded machine; a passing test never waits it out


class GameEvents:
    """Lines of one run's event file, read as they arrive. wait() returns the first line
    after the last one taken that matches, and takes it (and the lines before it) unless
    told to keep its place."""

    def __init__(self, path):
        self.path = path
        self.lines = []   # every line read so far
        self.taken = 0    # lines before this index have been consumed by wait()
        self._partial = ""
        self._offset = 0

    def env(self, base):
        return dict(base, TIRVAN_TEST_EVENTS=self.path)

    def _read(self):
        try:
            with open(self.path, "r", encoding="utf-8", errors="replace") as f:
                f.seek(self._offset)
                chunk = f.read()
                self._offset = f.tell()
        except FileNotFoundError:
            return
        text = self._partial + chunk
        parts = text.split("\n")
        self._partial = parts.pop()
        self.lines.extend(parts)

    def wait(self, pattern, timeout=WAIT_S, alive=None, keep_place=False, accept=None):
        """The next line that starts with pattern (a string) or matches it (a compiled
        regex; accept(match), if given, must also hold). alive, if given, is a process: its
        exit ends the wait at once. With keep_place the lines after the last one taken stay
        there for later waits."""
        deadline = time.monotonic() + timeout
        while True:
            self._read()
            for i in range(self.taken, len(self.lines)):
                line = self.lines[i]
                hit = (pattern.search(line) if isinstance(pattern, re.Pattern)
                       else line.startswith(pattern))
                if hit and accept is not None:
                    hit = accept(hit)
                if hit:
                    if not keep_place:
                        self.taken = i + 1
                    return line
            if alive is not None and alive.poll() is not None:
                self._read()
                raise AssertionError("the game ended (status %s) while waiting for %r; %s"
                                     % (alive.returncode, pattern, self._since()))
            if time.monotonic() > deadline:
                raise AssertionError("no %r within %.0f s; %s" % (pattern, timeout, self._since()))
            time.sleep(0.02)

    def _since(self):
        """The lines after the place reached, frame lines counted rather than listed."""
        rest = self.lines[self.taken:]
        said = [line for line in rest if not line.startswith("frame ")][-40:]
        return "%d frames since; other lines: %s" % (len(rest) - len(said), said)

    def seen(self, pattern):
        """Whether a line matching pattern arrived after the last one taken (takes nothing)."""
        self._read()
        for line in self.lines[self.taken:]:
            if (pattern.search(line) if isinstance(pattern, re.Pattern)
                    else line.startswith(pattern)):
                return True
        return False

    def frame(self):
        """The number of the latest frame the game has reported (0 before the first)."""
        self._read()
        for line in reversed(self.lines):
            if line.startswith("frame "):
                return int(line.split()[1])
        return 0

    def wait_frames(self, count, alive=None):
        """Waits until count more frames have been presented from now; keeps the place
        reached, so what those frames report can still be waited for."""
        target = self.frame() + count
        return self.wait(re.compile(r"^frame (\d+)$"), alive=alive, keep_place=True,
                         accept=lambda m: int(m.group(1)) >= target)

    def skip(self):
        """Takes every line read so far: later waits see only what happens from now on."""
        self._read()
        self.taken = len(self.lines)


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def key_down(env, events, key, alive=None):
    xdotool(env, "keydown", key)
    events.wait("key %02x down" % KEY_CODES[key], alive=alive)


def key_up(env, events, key, alive=None):
    # What the press made happen (a screen entered in the frame that saw the key down) stays
    # there for the test to wait on.
    xdotool(env, "keyup", key)
    events.wait("key %02x up" % KEY_CODES[key], alive=alive, keep_place=True)


def press(env, events, key, alive=None):
    """One press the game sees exactly once, however late its frames run. The lines from
    the frame that saw it down on are left for the test's next wait."""
    key_down(env, events, key, alive)
    key_up(env, events, key, alive)


def new_events_path(folder, name="events.log"):
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    return path
