#!/usr/bin/env python3
"""The real game binary under its own Xvfb: the window, keys from the title into a game
and back, pausing a game (by key and by losing the focus), closing by the close box and by
signals (each writes a 40-byte save.dat), and the damaged-file dialog that comes before
the game. Every key press waits for the game's
own acknowledgement on its test event channel, so a slow machine only makes it slower.

Usage: e2e_test.py PATH/TO/tirvan [TestCase.test_name ...]
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "acceptance"))
from game_events import GameEvents, press  # noqa: E402
from gamewin import Shot, read_field  # noqa: E402

BINARY = None
CAPTION = "ファイル破損エラー"
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")
BOX = (30, 394, 330, 470)  # the title's description box: left, top, right, bottom


class Xlib:
    """Just enough of libX11 through ctypes: window tree, properties, geometry, and the
    close-box message a window manager sends."""

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        # Windows may vanish while we look at them: ignore X errors instead of exiting.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        x.XSetErrorHandler(self._handler)
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        self.root = x.XDefaultRootWindow(self.d)

    def close(self):
        self.x.XCloseDisplay(self.d)

    def atom(self, name):
        return self.x.XInternAtom(self.d, name.encode(), 0)

    def children(self, window=None):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, window or self.root, ctypes.byref(root),
                                 ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(count)):
            return []
        out = [kids[i] for i in range(count.value)]
        if kids:
            self.x.XFree(kids)
        return out

    def prop(self, window, name):
        actual, fmt = ctypes.c_ulong(), ctypes.c_int()
        n, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        ok = self.x.XGetWindowProperty(self.d, window, self.atom(name), 0, 4096, 0, 0,
                                       ctypes.byref(actual), ctypes.byref(fmt), ctypes.byref(n),
                                       ctypes.byref(after), ctypes.byref(data))
        if ok != 0 or not data.value:
            return None
        size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}
        raw = ctypes.string_at(data.value, n.value * size.get(fmt.value, 1))
        self.x.XFree(data)
        if fmt.value == 32:  # longs on the client side
            return list(struct.unpack("%dl" % n.value, raw))
        return raw

    def windows_of_class(self, cls):
        found = []
        for w in self.children():
            wm_class = self.prop(w, "WM_CLASS")
            if wm_class and cls.encode() in wm_class.split(b"\0"):
                found.append(w)
        return found

    def send_close(self, window):
        """The WM_DELETE_WINDOW client message of a close box."""
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        ev = Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = self.atom("WM_PROTOCOLS")
        ev.xclient.format = 32
        ev.xclient.l[0] = self.atom("WM_DELETE_WINDOW")
        ev.xclient.l[1] = 0  # CurrentTime
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.d)


class IgnoringWindowManager:
    """A window manager that says it can make windows fullscreen (_NET_SUPPORTING_WM_CHECK on
    a live window of its own, _NET_WM_STATE_FULLSCREEN in _NET_SUPPORTED) and ignores every
    request, as some do; it manages nothing, so windows map as without one. It watches the
    root window and counts the _NET_WM_STATE requests sent to it."""
    SUBSTRUCTURE_NOTIFY = 1 << 19
    CLIENT_MESSAGE = 33

    def __init__(self, xlib):
        self.xlib = xlib
        x, d = xlib.x, xlib.d
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_void_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.check = x.XCreateSimpleWindow(d, xlib.root, -10, -10, 1, 1, 0, 0, 0)
        window_atom, atom_atom = 33, 4  # XA_WINDOW, XA_ATOM
        self._set(self.check, "_NET_SUPPORTING_WM_CHECK", window_atom, [self.check])
        self._set(xlib.root, "_NET_SUPPORTING_WM_CHECK", window_atom, [self.check])
        self._set(xlib.root, "_NET_SUPPORTED", atom_atom,
                  [xlib.atom("_NET_WM_STATE"), xlib.atom("_NET_WM_STATE_FULLSCREEN")])
        x.XSelectInput(d, xlib.root, self.SUBSTRUCTURE_NOTIFY)
        x.XSync(d, 0)
        self.state_atom = xlib.atom("_NET_WM_STATE")
        self.asked = 0

    def _set(self, window, name, type_atom, values):
        data = (ctypes.c_long * len(values))(*values)
        self.xlib.x.XChangeProperty(self.xlib.d, window, self.xlib.atom(name), type_atom, 32, 0,
                                    data, len(values))

    def requests(self):
        """The _NET_WM_STATE requests received so far."""
        x, d = self.xlib.x, self.xlib.d
        event = (ctypes.c_long * 24)()
        while x.XPending(d):
            x.XNextEvent(d, event)
            # XClientMessageEvent: type, serial, send_event, display, window, message_type
            if ctypes.c_int.from_buffer(event).value == self.CLIENT_MESSAGE and \
                    event[5] == self.state_atom:
                self.asked += 1
        return self.asked


TITLE_NAME = bytes((192, 208, 224))  # the colour of the title's name
TITLE_BAR = bytes((160, 176, 181))   # the colour of the title's selection bar


def title_name_pixels(rgb):
    """Where the title's name shows its own colour, in the band above the list of a
    360 x 480 RGB picture (byte offsets)."""
    top = rgb[: 360 * 56 * 3]
    return {i for i in range(0, len(top), 3) if top[i:i + 3] == TITLE_NAME}


def title_bar_top(rgb):
    """The first row where the selection bar shows at x = 2, as a list of none or one."""
    rows = [y for y in range(480) if rgb[3 * (360 * y + 2): 3 * (360 * y + 2) + 3] == TITLE_BAR]
    return rows[:1]


def wait_for(what, timeout=60.0, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(step)
    return what()


class XvfbGame(unittest.TestCase):
    """Each test: its own X server, its own game directory, one run of the game."""

    SCREEN = "800x600x24"  # the X server's screen: the game's automatic scale is 1 on it

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tirvan-e2e-")
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.SCREEN, "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            number = r.readline().strip()
        self.assertTrue(number, "Xvfb did not report a display")
        self.display = ":" + number
        self.events = GameEvents(os.path.join(self.dir, "events.log"))
        self.env = self.events.env(dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy"))
        self.env.pop("WAYLAND_DISPLAY", None)
        # The game sees the C locale, whatever the tester's is: the game's own Japanese texts.
        for name in LOCALE_VARIABLES:
            self.env.pop(name, None)
        self.env["LANG"] = "C"
        self.x = Xlib(self.display)
        self.game = None

    def tearDown(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- helpers -----------------------------------------------------------------
    def start(self, *options):
        self.log = open(os.path.join(self.dir, "game.log"), "wb")
        self.game = subprocess.Popen([BINARY, *options], cwd=self.dir, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    def viewable(self, window):
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                              capture_output=True, text=True).stdout
        return "IsViewable" in info

    def named_window(self, name):
        def find():
            for w in self.x.windows_of_class("tirvan"):
                if self.x.prop(w, "_NET_WM_NAME") == name and self.viewable(w):
                    return w
            return None
        return wait_for(find)

    def game_window(self):
        w = self.named_window(b"TIRVAN(ver dev.)")
        self.assertIsNotNone(w, "the game window did not appear")
        return w

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def press(self, key):
        """One press the game's key sample sees exactly once."""
        press(self.env, self.events, key, alive=self.game)

    def wait_event(self, what):
        return self.events.wait(what, alive=self.game)

    def shot(self, window):
        """The window's pixels as raw RGB bytes."""
        out = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                             env=self.env, check=True, capture_output=True).stdout
        return out

    def save_png(self, window, name):
        target = os.environ.get("TIRVAN_E2E_SHOTS")
        if target:
            os.makedirs(target, exist_ok=True)
            subprocess.run(["import", "-window", str(window), os.path.join(target, name)],
                           env=self.env, check=True)

    def settled_shot(self, window):
        """A picture of a screen that has stopped moving (two equal shots in a row)."""
        last = self.shot(window)
        while True:
            time.sleep(0.15)
            now = self.shot(window)
            if now == last:
                return now
            last = now

    def picture_where(self, window, test):
        """The window's picture once test(picture) holds: the game has already said the
        screen changed; this waits only for the X server to show it."""
        pic = wait_for(lambda: (lambda p: p if test(p) else None)(self.shot(window)))
        self.assertIsNotNone(pic, "the window never showed the screen the game reported")
        return pic

    def wait_title_again(self, window, title):
        """Waits for the window to show the title with its name and its bar where the first
        title picture had them. Grid lines glow behind the title where rings were still
        waiting when a game ended: the name's fully covered pixels keep its colour whatever
        lies behind, but an edge pixel over a bright line can round to it too, so every
        name pixel of the first picture must be there and a few more may be."""
        name, bar = title_name_pixels(title), title_bar_top(title)
        last = []

        def like(picture):
            last[:] = [picture]
            return picture if title_name_pixels(picture) >= name and \
                title_bar_top(picture) == bar else None

        if wait_for(lambda: like(self.shot(window))) is not None:
            return
        # Both pictures stay for a look (binary PPM), and the figures say what differed.
        kept = tempfile.mkdtemp(prefix="tirvan-e2e-title-")
        for label, rgb in (("first", title), ("last", last[0])):
            with open(os.path.join(kept, label + ".ppm"), "wb") as f:
                f.write(b"P6\n360 %d\n255\n" % (len(rgb) // (360 * 3)) + rgb)
        now = title_name_pixels(last[0])
        self.fail("the window never showed the title again: %d of its %d name pixels, %d "
                  "others, the bar at %s for %s; pictures in %s"
                  % (len(now & name), len(name), len(now - name), title_bar_top(last[0]), bar,
                     kept))

    def wait_exit(self):
        try:
            status = self.game.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the game did not end")
        if status != 0:  # the game's own words say why; the folder goes with the test
            self.log.flush()
            with open(self.log.name, "rb") as f:
                sys.stderr.write("game exited %d; its output:\n%s\n"
                                 % (status, f.read().decode(errors="replace")))
        return status

    def save_bytes(self):
        with open(os.path.join(self.dir, "save.dat"), "rb") as f:
            return f.read()

    def wait_title(self, window):
        # The game reports the title after its first picture was presented.
        self.wait_event("title")
        self.picture_where(window, any)
        return self.settled_shot(window)

    def dialog_window(self):
        d = self.named_window(CAPTION.encode("utf-8"))
        self.assertIsNotNone(d, "the damaged-file dialog did not appear")
        return d

    def damaged_start(self):
        with open(os.path.join(self.dir, "save.dat"), "wb") as f:
            f.write(struct.pack("<10i", 16789561, 0, 0, 0, 0, 0, 0, 0, 0, 0))  # sum is 57
        self.start()
        dialog = self.dialog_window()
        game = self.game_window()
        time.sleep(0.5)
        # The game waits behind the dialog: its window stays black, the dialog is modal.
        self.assertFalse(any(self.shot(game)), "the game ran before the dialog was answered")
        self.assertFalse(self.events.seen("title"), "the game ran before the dialog was answered")
        self.assertEqual(self.x.prop(dialog, "WM_TRANSIENT_FOR"), [game])
        return dialog, game


class GameUnderXvfb(XvfbGame):
    """The window, keys, closing and the dialog on an 800 x 600 screen, at scale 1."""

    # --- the tests -----------------------------------------------------------------
    def test_without_a_display_the_game_says_so_and_ends(self):
        # No X server and no Wayland: SDL would fall back to an invisible window, and a
        # game nobody sees must not run on until killed.
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([BINARY], cwd=self.dir, env=env, capture_output=True, timeout=20)
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"no display", done.stderr + done.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "save.dat")))

    def test_window_has_the_exact_client_area_title_and_class(self):
        self.start()
        w = self.game_window()
        geometry = subprocess.run(["xwininfo", "-id", str(w)], env=self.env, check=True,
                                  capture_output=True, text=True).stdout
        self.assertIn("Width: 360", geometry)
        self.assertIn("Height: 480", geometry)
        self.assertEqual(self.x.prop(w, "_NET_WM_NAME"), b"TIRVAN(ver dev.)")
        self.assertEqual(self.x.prop(w, "WM_NAME"), b"TIRVAN(ver dev.)")
        self.assertEqual(self.x.prop(w, "WM_CLASS"), b"tirvan\0tirvan\0")
        # Not resizable: the size hints pin the minimum and maximum to the client area.
        hints = self.x.prop(w, "WM_NORMAL_HINTS")
        self.assertTrue(hints[0] & 16 and hints[0] & 32, "min and max size hints")
        self.assertEqual(hints[5:9], [360, 480, 360, 480])
        self.assertEqual(len(self.shot(w)), 360 * 480 * 3)

    def test_keys_start_a_game_and_escape_returns_to_the_title(self):
        self.start()
        w = self.game_window()
        title = self.wait_title(w)
        self.save_png(w, "title.png")
        self.press("z")
        self.wait_event("play 0")
        play = self.picture_where(w, lambda p: p != title)
        self.save_png(w, "play.png")
        self.press("Escape")
        self.wait_event("title 0")
        self.picture_where(w, lambda p: p == title)
        self.assertNotEqual(play, title)
        self.assertEqual(self.settled_shot(w), title)
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)

    def test_a_lost_game_shows_the_results_and_z_returns_to_the_title(self):
        self.start()
        w = self.game_window()
        title = self.wait_title(w)
        self.press("z")
        self.wait_event("play 0")
        # 'X' forces a rise each press: rows pile up until one pushes a panel out of the
        # top. About twelve rises end the game; the results then count up by themselves to
        # their first stop, 122, and wait for 'Z'.
        for _ in range(200):
            if self.events.seen("results 1"):
                break
            self.press("x")
        self.wait_event("results 1")
        self.wait_event("results 122")
        results = self.picture_where(w, lambda p: p != title)
        results = self.settled_shot(w)
        self.save_png(w, "results1.png")
        for stop, name in ((123, "results2.png"), (124, "results3.png")):
            self.press("z")
            self.wait_event("results %d" % stop)
            results = self.picture_where(w, lambda p, r=results: p != r)
            results = self.settled_shot(w)
            self.save_png(w, name)
        self.press("z")
        self.wait_event("title 0")
        # The title again, its bar on ENDLESS.
        self.wait_title_again(w, title)
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)

    def test_p_pauses_a_game_and_the_paused_picture_stands_still(self):
        self.start()
        w = self.game_window()
        title = self.wait_title(w)
        self.press("z")
        self.wait_event("play 0")
        self.events.wait_frames(60, alive=self.game)  # the first row has risen into the field
        play = self.picture_where(w, lambda p: p != title)
        rows, _ = read_field(Shot(play))
        self.assertIn("P", "".join(rows or []), "the play screen shows panels")
        self.press("p")
        self.wait_event("pause 1")
        paused = self.picture_where(w, lambda p: p != play)
        paused = self.settled_shot(w)
        rows, offset = read_field(Shot(paused))
        self.assertEqual(offset, 0, "the grid at rest")
        # Rows 5 and 6 hold the "PAUSE" label and the hint under it; every other cell is empty.
        self.assertEqual(set("".join(rows[:5] + rows[7:])), {"."}, "the field shows: %s" % rows)
        hint = paused[257 * 360 * 3:269 * 360 * 3]
        self.assertGreater(sum(1 for i in range(0, len(hint), 3) if any(hint[i:i + 3])), 300,
                           "the keys that go on and abandon are named under PAUSE")
        self.save_png(w, "pause.png")
        self.press("x")  # keys of the game do nothing while it is paused
        self.events.wait_frames(50, alive=self.game)
        self.assertEqual(self.shot(w), paused, "the paused picture changed")
        self.press("Pause")
        self.wait_event("pause 0")
        self.picture_where(w, lambda p: p != paused)
        self.press("Escape")
        self.wait_event("title 0")
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)

    def test_losing_the_focus_pauses_a_game_and_a_key_resumes_it(self):
        self.start()
        w = self.game_window()
        self.wait_title(w)
        self.xdotool("windowfocus", "--sync", str(w))
        self.press("z")
        self.wait_event("play 0")
        other = subprocess.Popen(["xev", "-geometry", "40x40+600+500", "-name", "tirvan-other"],
                                 env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def find_other():
                out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "tirvan-other"],
                                     env=self.env, capture_output=True, text=True).stdout.split()
                return out[0] if out else None
            elsewhere = wait_for(find_other)
            self.assertIsNotNone(elsewhere, "no second window to focus")
            self.xdotool("windowfocus", "--sync", elsewhere)
            self.wait_event("pause 1")
            self.xdotool("windowfocus", "--sync", str(w))
            self.events.wait_frames(25, alive=self.game)
            self.assertFalse(self.events.seen("pause 0"), "coming back resumed the game by itself")
            self.press("p")
            self.wait_event("pause 0")
        finally:
            other.kill()
            other.wait()
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)

    def test_closing_the_window_writes_forty_bytes(self):
        self.start()
        w = self.game_window()
        self.wait_title(w)
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.save_bytes(), bytes(40))  # a fresh run: nine zero words, sum 0

    def loud_frames(self, path, start, end=None, threshold=64):
        """Frames of 16-bit stereo device output in [start, end) with a sample over threshold."""
        with open(path, "rb") as f:
            f.seek(4 * start)
            raw = f.read() if end is None else f.read(4 * max(0, end - start))
        samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])
        return sum(1 for i in range(0, len(samples), 2)
                   if abs(samples[i]) > threshold or abs(samples[i + 1]) > threshold)

    def device_frames(self, path):
        return os.path.getsize(path) // 4 if os.path.exists(path) else 0

    def test_the_title_ticks_on_down_and_a_game_plays_its_music(self):
        # The game's own sound set beside it, heard through SDL's disk driver: the device's
        # output is a file of 16-bit stereo frames at 44.1 kHz, written as it plays.
        os.symlink(os.path.join(os.path.dirname(BINARY), "data"), os.path.join(self.dir, "data"))
        device = os.path.join(self.dir, "device.raw")
        self.env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=device)
        rate, buffer = 44100, 1024
        self.start()
        w = self.game_window()
        title = self.wait_title(w)
        before = self.device_frames(device)
        self.assertGreater(before, 0, "the audio device is not running")
        self.assertEqual(self.loud_frames(device, 0, before), 0, "the title is not silent")
        self.press("Down")
        self.wait_event("title 1")
        # The tick began in the frame the game reported; it is 0.1 s long, and the device
        # writes its output as it plays.
        mark = self.device_frames(device)
        moved = self.picture_where(w, lambda p: p != title)
        wait_for(lambda: self.device_frames(device) > mark + rate // 5)
        after = self.device_frames(device)
        tick = self.loud_frames(device, max(0, before - 2 * buffer), after)
        self.assertGreater(tick, 100, "no menu tick after Down")
        self.assertLess(tick, rate // 10, "the menu tick is one short sound")
        self.press("z")  # 3MIN ATTACK starts: the first track
        self.wait_event("play 1")
        self.picture_where(w, lambda p: p != moved)
        start = self.device_frames(device)
        wait_for(lambda: self.device_frames(device) > start + rate * 3 // 2, timeout=30)
        self.assertGreater(self.loud_frames(device, start + rate // 2), rate // 2,
                           "no music in the game")
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)
        with open(os.path.join(self.dir, "game.log"), "rb") as f:
            said = [line for line in f.read().decode(errors="replace").splitlines()
                    if "disk i/o audio driver" not in line and device not in line]
        self.assertEqual(said, [], "only the disk driver may announce itself")

    def test_each_closing_signal_writes_forty_bytes(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                path = os.path.join(self.dir, "save.dat")
                # A valid file with ENDLESS cleared at 12345 survives the run unchanged.
                word = 16789561
                with open(path, "wb") as f:
                    f.write(struct.pack("<10i", word, 0, 0, 0, 0, 0, 0, 0, 0, word % 256))
                self.start()
                self.wait_title(self.game_window())
                self.game.send_signal(sig)
                self.assertEqual(self.wait_exit(), 0)
                data = self.save_bytes()
                self.assertEqual(len(data), 40)
                self.assertEqual(struct.unpack("<10i", data)[0], word)
                self.assertEqual(struct.unpack("<10i", data)[9], 57)

    def test_a_damaged_file_shows_the_dialog_first_and_enter_resets_the_records(self):
        dialog, game = self.damaged_start()
        self.save_png(dialog, "dialog.png")
        self.xdotool("key", "Return")  # the dialog is answered before the game samples keys
        self.assertTrue(wait_for(lambda: dialog not in self.x.children()), "dialog stayed")
        self.wait_title(game)
        self.x.send_close(game)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.save_bytes(), bytes(40))

    def test_the_dialog_is_answered_by_a_click_on_ok(self):
        dialog, game = self.damaged_start()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", str(dialog)], env=self.env,
                                  check=True, capture_output=True, text=True).stdout
        x, y = geometry.split("Position: ")[1].split(" ")[0].split(",")
        self.xdotool("mousemove", str(int(x) + 264), str(int(y) + 110))
        self.xdotool("click", "1")
        self.assertTrue(wait_for(lambda: dialog not in self.x.children()), "dialog stayed")
        self.wait_title(game)
        self.press("z")  # the game has the keyboard again: its sample sees the press
        self.wait_event("play 0")
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.save_bytes(), bytes(40))


class LanguageUnderXvfb(XvfbGame):
    """The title's description box in the player's language, chosen from the locale
    variables alone: this machine need not have generated any of these locales."""

    def title_under(self, *options, **variables):
        """The settled title picture of one run with these locale variables only."""
        kept = self.env
        self.env = {k: v for k, v in kept.items() if k not in LOCALE_VARIABLES}
        self.env.update(variables)
        try:
            self.start(*options)
            w = self.game_window()
            picture = self.wait_title(w)
            self.x.send_close(w)
            self.assertEqual(self.wait_exit(), 0)
        finally:
            self.env = kept
        return picture

    @staticmethod
    def outside_box(rgb):
        """The picture with the description box blanked."""
        rows = []
        left, top, right, bottom = BOX
        for y in range(480):
            row = rgb[y * 360 * 3:(y + 1) * 360 * 3]
            if top <= y < bottom:
                row = row[:left * 3] + bytes((right - left) * 3) + row[right * 3:]
            rows.append(row)
        return b"".join(rows)

    def test_the_box_is_japanese_under_c_and_ja_and_english_under_other_locales(self):
        c = self.title_under(LANG="C")
        self.assertEqual(self.title_under(), c, "no locale is the C locale")
        self.assertEqual(self.title_under(LC_ALL="POSIX", LANG="en_US.UTF-8"), c)
        self.assertEqual(self.title_under(LANG="ja_JP.UTF-8"), c, "Japanese is the C picture")
        english = self.title_under(LANG="en_US.UTF-8")
        self.assertNotEqual(english, c)
        self.assertEqual(self.outside_box(english), self.outside_box(c),
                         "only the description box changes")
        self.assertEqual(self.title_under(LANG="de_DE.UTF-8"), english, "no catalogue: English")
        self.assertEqual(self.title_under(LANGUAGE="en", LANG="ja_JP.UTF-8"), english)
        self.assertEqual(self.title_under("--language", "en", LANG="C"), english)
        self.assertEqual(self.title_under("--language", "ja", LANG="en_US.UTF-8"), c)


class HowToPlayUnderXvfb(XvfbGame):
    """HOW TO PLAY in the real window: opened by F1 (or at start-up with --how-to-play),
    its lessons played with real key presses, the solution of an unsolved one shown, the
    page of keys, and Escape back to the title."""

    KEYS = {"U": "Up", "D": "Down", "L": "Left", "R": "Right", "Z": "z", "X": "x", "C": "c"}
    # Each lesson's keys; "*" waits until the game has found a ring.
    SOLUTIONS = ["DDDDLLZRUZ", "RRRDDDDDDZ", "RRDDDDDDDZ", "DDDDZDDDDLZ", "X*C", "X"]

    def play(self, keys):
        for key in keys:
            if key == "*":
                self.wait_event("rings")
            else:
                self.press(self.KEYS[key])

    def test_f1_opens_the_lessons_and_the_real_keys_solve_the_first(self):
        self.start()
        w = self.game_window()
        title = self.wait_title(w)
        self.press("F1")
        self.wait_event("howtoplay 0 0")
        lesson = self.picture_where(w, lambda p: p != title)
        rows, _ = read_field(Shot(lesson))
        self.assertEqual(rows[10], ".P.....", "the lesson's one panel: %s" % rows)
        self.save_png(w, "how-to-play-1.png")
        self.play(self.SOLUTIONS[0])
        self.wait_event("howtoplay 0 2")
        self.events.wait_frames(10, alive=self.game)  # the last turn's animation is over
        rows, _ = read_field(Shot(self.settled_shot(w)))
        self.assertEqual(rows[8], "...P...", "the panel reached the marked cell: %s" % rows)
        self.press("z")
        self.wait_event("howtoplay 1 0")
        self.play("RR")
        self.press("Escape")
        self.wait_event("title 0")
        self.wait_title_again(w, title)
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.save_bytes(), bytes(40), "the lessons keep no record")

    def test_an_unsolved_lesson_shows_its_solution_and_waits_for_z(self):
        self.start("--how-to-play")
        w = self.game_window()
        self.wait_event("howtoplay 0 0")
        start = self.settled_shot(w)
        self.wait_event("howtoplay 0 1")  # 15 s later, the solution plays
        self.wait_event("howtoplay 0 2")
        self.events.wait_frames(100, alive=self.game)  # and then it waits
        shown = self.settled_shot(w)
        self.assertNotEqual(shown, start)
        rows, _ = read_field(Shot(shown))
        self.assertEqual(rows[8], "...P...", "the solution moved the panel: %s" % rows)
        self.assertFalse(self.events.seen("howtoplay 1"), "it went on without a Z")
        self.press("z")
        self.wait_event("howtoplay 1 0")
        self.press("Escape")
        self.wait_event("title 0")
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)

    def test_every_lesson_then_the_page_of_keys_then_the_title(self):
        self.start()
        w = self.game_window()
        self.wait_title(w)
        self.press("h")
        for page, keys in enumerate(self.SOLUTIONS):
            self.wait_event("howtoplay %d 0" % page)
            self.play(keys)
            shown = self.events.wait(re.compile(r"^howtoplay "), alive=self.game)
            self.assertEqual(shown, "howtoplay %d 2" % page, "solved by the keys, not shown")
            if page == 3:
                self.wait_event("vanish")  # the chain scores by itself
            self.press("z")
        self.wait_event("howtoplay 6 2")
        keys_page = self.settled_shot(w)
        self.save_png(w, "how-to-play-keys.png")
        lit = sum(1 for i in range(0, len(keys_page), 3) if any(keys_page[i:i + 3]))
        self.assertGreater(lit, 4000, "the page shows its lines")
        self.press("z")
        self.wait_event("title 0")
        self.press("z")  # and the title starts a game as always
        self.wait_event("play 0")
        self.x.send_close(w)
        self.assertEqual(self.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "import", "xwininfo"):
        if shutil.which(tool) is None:
            sys.exit("missing %s: run ./test.sh, which installs it" % tool)
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
