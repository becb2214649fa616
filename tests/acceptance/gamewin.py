# The real game in its own window, for the acceptance tests: a private Xvfb, a private
# game directory (data/ linked from the build, an optional save.dat), key presses through
# XTEST that wait for the game's own acknowledgement on its test event channel, the game
# held still (SIGSTOP) while a picture is read, screenshots read back as RGB pixels, and
# the readers that turn pixels into what the player sees (field cells, cursor, texts drawn
# by the game's text layer).
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from game_events import KEY_CODES, GameEvents, key_down, key_up, press  # noqa: E402

W, H = 360, 480          # the window's client area, pixels
SKIP = 77                # ctest's skip code: no X server tools on this machine

FIELD_LEFT, FIELD_TOP = 75, 60   # cell (c, r) box at (75 + 30c, 60 + 30r - o)
CELL = 30                        # pixels per cell
COLS, ROWS = 7, 13


def need_tools():
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            sys.exit(SKIP)


def save_bytes(words):
    """The 40 bytes of a save.dat holding these nine record words."""
    total = sum(w & 0xFFFFFFFF for w in words) & 0xFFFFFFFF
    signed = total - (1 << 32) if total >= 1 << 31 else total
    check = abs(signed) % 256 * (-1 if signed < 0 else 1)
    out = b"".join((w & 0xFFFFFFFF).to_bytes(4, "little") for w in words)
    return out + (check & 0xFFFFFFFF).to_bytes(4, "little")


def parse_save(data):
    """Nine record words and whether the checksum agrees."""
    words = [int.from_bytes(data[4 * i:4 * i + 4], "little") for i in range(10)]
    return words[:9], save_bytes(words[:9]) == bytes(data[:40])


class Shot:
    """One screenshot of the window: 360 x 480 RGB pixels."""

    def __init__(self, rgb):
        assert len(rgb) == W * H * 3, len(rgb)
        self.rgb = rgb

    def px(self, x, y):
        i = 3 * (y * W + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def count(self, x0, y0, x1, y1, test):
        n = 0
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                if test(self.px(x, y)):
                    n += 1
        return n

    def save_png(self, path):
        subprocess.run(["convert", "-size", f"{W}x{H}", "-depth", "8", "rgb:-", path],
                       input=bytes(self.rgb), check=False)


class Game:
    """The game binary under a private X server, in a private game directory."""

    def __init__(self, binary, data, save=None, keep_dir=None):
        self.binary = os.path.abspath(binary)
        self.dir = keep_dir or tempfile.mkdtemp(prefix="tirvan-accept-")
        self.own_dir = keep_dir is None
        if not os.path.exists(os.path.join(self.dir, "data")):
            os.symlink(os.path.abspath(data), os.path.join(self.dir, "data"))
        if save is not None:
            with open(os.path.join(self.dir, "save.dat"), "wb") as f:
                f.write(save)
        self.xvfb = None
        self.proc = None
        self.wid = None
        self.env = None
        self.events = None
        self.events_dir = None
        self.frozen = False

    # --- the X server and the game ------------------------------------------------
    def start_x(self):
        # -displayfd: the number comes once the server takes connections; -noreset: the
        # server never resets when its last client (an xdotool call) leaves, which would
        # refuse a game connecting meanwhile ("no display found").
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "640x600x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(),
                        SDL_AUDIODRIVER="dummy")
        return self

    def new_events(self):
        """A fresh event file for the next run of the game, outside the game directory
        (which a test may fill to the last byte or make read-only)."""
        if self.events_dir is None:
            self.events_dir = tempfile.mkdtemp(prefix="tirvan-events-")
        path = os.path.join(self.events_dir, "events-%d.log" % time.monotonic_ns())
        self.events = GameEvents(path)
        self.env["TIRVAN_TEST_EVENTS"] = path

    def launch(self, timeout=60, command=None):
        """Starts the game (or a command that ends by running it), waits for its window and
        for the game to report its first title frame."""
        self.new_events()
        self.proc = subprocess.Popen(command or [self.binary], cwd=self.dir, env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "tirvan"],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            if out:
                self.wid = out[0]
                break
            if self.proc.poll() is not None:
                raise RuntimeError("the game exited at start: %s" % self.proc.stdout.read())
            time.sleep(0.1)
        if self.wid is None:
            raise RuntimeError("no game window")
        self.xdo("windowfocus", "--sync", self.wid)
        self.wait_event("title")
        self.settle()
        return self

    def start(self):
        return self.start_x().launch()

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # --- keys and what the game says: every press is seen exactly once --------------
    def wait_event(self, what):
        return self.events.wait(what, alive=self.proc)

    def seen(self, what):
        return self.events.seen(what)

    def event_frame(self, what):
        """Waits for an event line; returns it and the number of the frame that wrote it."""
        line = self.events.wait(what, alive=self.proc)
        frame = self.events.wait(re.compile(r"^frame \d+$"), alive=self.proc, keep_place=True)
        return line, int(frame.split()[1])

    def frames(self, count):
        """Waits until count more frames were presented."""
        return self.events.wait_frames(count, alive=self.proc)

    def down(self, key):
        key_down(self.env, self.events, key, alive=self.proc)

    def up(self, key):
        key_up(self.env, self.events, key, alive=self.proc)

    def key(self, key):
        press(self.env, self.events, key, alive=self.proc)

    def settle(self):
        """Waits out the title highlight's 15-frame glide (and any one-frame change)."""
        self.frames(17)

    # --- holding the game still: SIGSTOP freezes its frames, not the X server's picture ---
    def freeze(self):
        """Stops the game between two instructions; its window keeps the last picture it
        presented. Returns the number of the last frame it reported."""
        self.proc.send_signal(signal.SIGSTOP)
        os.waitpid(self.proc.pid, os.WUNTRACED)
        self.frozen = True
        self.events.seen("")  # reads what the game wrote before it stopped
        frame = 0
        for line in reversed(self.events.lines):
            if line.startswith("frame "):
                frame = int(line.split()[1])
                break
        return frame

    def thaw(self):
        self.proc.send_signal(signal.SIGCONT)
        self.frozen = False

    def key_after_still(self, key):
        """Presses a key decided on while the game is held still: it goes down before the
        game runs on, so the game's next frame sees it."""
        self.xdo("keydown", key)
        self.thaw()
        self.events.wait("key %02x down" % KEY_CODES[key], alive=self.proc)
        self.up(key)

    def still_shot(self):
        """A picture of the game held still, and the frame it was held at; the game runs
        on once the picture is taken."""
        frame = self.freeze()
        try:
            return self.shot(), frame
        finally:
            self.thaw()

    # --- pictures ---------------------------------------------------------------
    def shot(self):
        rgb = subprocess.run(["import", "-window", self.wid, "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        return Shot(rgb)

    # --- closing ----------------------------------------------------------------
    def close_window(self):
        """Asks the window to close the way a window manager does (WM_DELETE_WINDOW)."""
        send_wm_delete(self.env["DISPLAY"], int(self.wid))

    def terminate(self):
        self.proc.send_signal(signal.SIGTERM)

    def wait(self, timeout=60):
        """The game's exit status once it has ended, or None."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        return self.proc.stdout.read().decode(errors="replace") if self.proc else ""

    def save(self):
        path = os.path.join(self.dir, "save.dat")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def stop(self):
        if self.frozen and self.proc is not None and self.proc.poll() is None:
            self.thaw()
        for p in (self.proc, self.xvfb):
            if p is not None and p.poll() is None:
                p.kill()
                p.wait()
        if self.own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)
        if self.events_dir is not None:
            shutil.rmtree(self.events_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        # A game that ended on its own while a check failed says why in its output (a
        # sanitizer's report, an abort's message): shown before the scratch files go.
        if kind is not None and self.proc is not None and self.proc.poll() not in (None, 0):
            sys.stderr.write("the game exited %s; its output:\n%s\n"
                             % (self.proc.returncode, self.output()))
        self.stop()


# --- WM_DELETE_WINDOW through Xlib, as a window manager sends it -------------------
class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_wm_delete(display_name, window):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError("cannot open the display")
    ev = _XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = window
    ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    ev.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


# --- texts, as the game's own text layer draws them --------------------------------
class Label:
    """One DrawLabel call: where, how big, which colour, which text."""

    def __init__(self, height, divisor, bold, underline, x, y, opaque, colour, text):
        self.height, self.divisor, self.bold, self.underline = height, divisor, bold, underline
        self.x, self.y, self.opaque, self.colour, self.text = x, y, opaque, colour, text

    def with_text(self, text, x=None):
        return Label(self.height, self.divisor, self.bold, self.underline,
                     self.x if x is None else x, self.y, self.opaque, self.colour, text)

    @property
    def advance(self):
        return self.height // self.divisor

    def box(self, chars=None):
        n = len(self.text) if chars is None else chars
        return self.x, self.y, min(W, self.x + n * self.advance), min(H, self.y + self.height)

    def line(self):
        r, g, b = self.colour
        return (f"{self.height} {self.divisor} {self.bold} {self.underline} {self.x} {self.y} "
                f"{2 if self.opaque else 1} {r} {g} {b}|{self.text}\n")


class TextProbe:
    """Renders labels with the game's text layer (the textprobe helper)."""

    def __init__(self, probe):
        self.probe = probe
        self.cache = {}

    def render(self, labels):
        todo = [l for l in labels if l.line() not in self.cache]
        if todo:
            out = subprocess.run([self.probe], input="".join(l.line() for l in todo).encode(),
                                 capture_output=True, check=True).stdout
            size = W * H * 3
            assert len(out) == size * len(todo), "textprobe answered %d bytes" % len(out)
            for i, l in enumerate(todo):
                self.cache[l.line()] = Shot(out[i * size:(i + 1) * size])
        return [self.cache[l.line()] for l in labels]


def ink(p, channel, threshold):
    return p[channel] >= threshold if channel is not None else max(p) >= threshold


def mismatch(shot, expected, box, channel=None, threshold=96):
    """Pixels of the box where one picture has ink and the other has none, over the
    pixels where either has ink: 0 for the same text, near 1 for an unrelated one."""
    x0, y0, x1, y1 = box
    differ = either = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            a = ink(shot.px(x, y), channel, threshold)
            b = ink(expected.px(x, y), channel, threshold)
            if a or b:
                either += 1
                if a != b:
                    differ += 1
    return differ / either if either else 0.0


def differs(shot, expected, box, tol=24):
    """Pixels of the box whose colour differs by more than tol in a channel, over the
    pixels that are not black in either picture (for labels drawn opaque on black)."""
    x0, y0, x1, y1 = box
    differ = either = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            a, b = shot.px(x, y), expected.px(x, y)
            if a != (0, 0, 0) or b != (0, 0, 0):
                either += 1
                if max(abs(a[i] - b[i]) for i in range(3)) > tol:
                    differ += 1
    return differ / either if either else 0.0


def shows_exactly(probe, shot, label, limit=0.02):
    """The window shows this opaque label pixel for pixel (within a small tolerance)."""
    return differs(shot, probe.render([label])[0], label.box()) <= limit


def shows(probe, shot, label, channel=None, threshold=96, limit=0.1):
    """The window shows this label's text at its place (ink shapes agree)."""
    expected = probe.render([label])[0]
    return mismatch(shot, expected, label.box(), channel, threshold) <= limit


def read_digits(probe, shot, label, digits, channel=None, threshold=96):
    """Reads a number drawn with this label's font, one character cell at a time, each
    compared with the ten digits as the text layer draws them; returns the text read
    and the worst cell's mismatch."""
    text, worst = "", 0.0
    for i in range(digits):
        x = label.x + i * label.advance
        cands = [label.with_text(str(d), x=x) for d in range(10)]
        pics = probe.render(cands)
        box = (x, label.y, min(W, x + label.advance), min(H, label.y + label.height))
        scores = [mismatch(shot, p, box, channel, threshold) for p in pics]
        best = min(range(10), key=lambda d: scores[d])
        text += str(best)
        worst = max(worst, scores[best])
    return text, worst


# --- the field, read off the play screen ---------------------------------------
GRID_NARROW = (0, 196, 255)


def rise_offset(shot):
    """The play screen's rise offset o (0..29), from where the horizontal grid lines
    cross the strip right of the field."""
    votes = {}
    for x in (300, 330, 352):
        for y in range(95, 425):
            p = shot.px(x, y)
            # the narrow line's pixel: blue full, red low (plain or glowing pens)
            if p[2] >= 200 and p[1] >= 150 and p[0] < 200 and shot.px(x, y - 2)[2] < 200:
                o = (60 - y) % 30
                votes[o] = votes.get(o, 0) + 1
    if not votes:
        return None
    return max(votes, key=votes.get)


def cell_box(c, r, o):
    return FIELD_LEFT + CELL * c, FIELD_TOP + CELL * r - o


def classify_cell(shot, c, r, o):
    """'P' panel, 'R' dim ring panel, 'H' hole square, '.' empty, '?' anything else.
    Reads the 27 x 27 panel image at (X + 2, Y + 2) where it is not covered by strokes:
    a corner pixel (0, 1), a disc pixel (6, 7) and one below right of the centre
    (20, 21) of the square: all of odd parity, so the cursor's one-pixel checkerboard
    (coloured on even parity) leaves them visible."""
    x, y = cell_box(c, r, o)
    if y + 2 < 0 or y + 28 >= H:
        return "?"
    corner = shot.px(x + 2, y + 2 + 1)
    disc = shot.px(x + 2 + 6, y + 2 + 7)
    centre = shot.px(x + 2 + 20, y + 2 + 21)
    greys = {v for v in (corner, disc) if v[0] == v[1] == v[2]}
    levels = {v[0] for v in greys}
    if len(greys) == 2 and levels == {95, 150}:
        return "P"
    if len(greys) == 2 and levels == {95, 128}:
        return "R"
    if corner == (0, 0, 0) and disc == (0, 0, 0) and centre == (0, 0, 0):
        return "."
    if corner == disc == centre and corner[0] == corner[1] == corner[2] and 0 < corner[0] < 95:
        return "H"
    return "?"


def read_field(shot, o=None):
    """Rows 0..11 as seven-character strings, top to bottom, with the offset used."""
    if o is None:
        o = rise_offset(shot)
    if o is None:
        return None, None
    rows = ["".join(classify_cell(shot, c, r, o) for c in range(COLS)) for r in range(12)]
    return rows, o


CURSOR = (51, 204, 255)


def read_cursor(shot, o):
    """The cursor's cell (cx, cy): its 60 x 60 checkerboard of (51, 204, 255), drawn at
    (75 + 30 cx, 60 + max(0, 30 cy - o))."""
    best, where = 0, None
    for cy in range(11):
        for cx in range(6):
            x = FIELD_LEFT + CELL * cx
            y = FIELD_TOP + max(0, CELL * cy - o)
            n = 0
            for dy in (0, 1, 29, 30, 58, 59):   # edges and middle of the block
                for dx in range(0, 60, 2):
                    for px in (x + dx, x + dx + 1):
                        if shot.px(px, y + dy) == CURSOR:
                            n += 1
            if n > best:
                best, where = n, (cx, cy)
    return where if best >= 60 else None


def title_selection(shot):
    """The title highlight bar (160, 176, 181) at y = 60 + 36 sel - 3 .. + 25, or None."""
    bar = (160, 176, 181)
    for sel in range(9):
        y = 60 + 36 * sel
        if shot.px(2, y) == bar and shot.px(2, y + 20) == bar and shot.px(357, y) == bar:
            return sel
    return None


def fail(message, shot=None, name="failure"):
    if shot is not None:
        path = os.path.join(tempfile.gettempdir(), f"tirvan-{name}-{os.getpid()}.png")
        shot.save_png(path)
        message += f" (screenshot: {path})"
    print("FAIL:", message)
    sys.exit(1)


def check(ok, message, shot=None, name="failure"):
    if not ok:
        fail(message, shot, name)
    print("ok:", message)
