#!/usr/bin/env python3
"""The real game binary on today's screens, each test under its own Xvfb: the scale the
window starts with on 1024x768, 1920x1080 and 3840x2160 screens and with --scale, every
window pixel checked against the picture the game shows at scale 1; fullscreen by F11,
Alt+Enter and --fullscreen, centred on black (with a window manager, and without one), and
never claimed nor waited for where the window manager ignores the request; the
damaged-file dialog at scales 2 and 4 answered by a click and by Enter; Z, X and C read by
their position on AZERTY and QWERTZ. Every key press waits for the game's acknowledgement.

Usage: screens_test.py PATH/TO/tirvan [TestCase.test_name ...]
"""
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_test  # noqa: E402
from e2e_test import XvfbGame, wait_for  # noqa: E402
from game_events import GameEvents, new_events_path  # noqa: E402

WIDTH, HEIGHT = 360, 480            # the game's picture
DIALOG_WIDTH, DIALOG_HEIGHT = 320, 132  # the damaged-file dialog's picture


def unscale(pic, out_width, out_height, scale, left, top, width=WIDTH, height=HEIGHT):
    """The width x height picture shown in an RGB shot of out_width x out_height when each
    of its pixels is a scale x scale block of one colour at (left, top) and everything
    else is black; None when the shot is anything else."""
    if len(pic) != out_width * out_height * 3:
        return None
    row_bytes = out_width * 3
    black_row = bytes(row_bytes)
    for y in list(range(0, top)) + list(range(top + height * scale, out_height)):
        if pic[y * row_bytes:(y + 1) * row_bytes] != black_row:
            return None
    side_left, side_right = bytes(left * 3), bytes((out_width - left - width * scale) * 3)
    rows = []
    for py in range(height):
        first = (top + py * scale) * row_bytes
        line = pic[first + left * 3:first + (left + width * scale) * 3]
        samples = [line[px * scale * 3:px * scale * 3 + 3] for px in range(width)]
        if b"".join(s * scale for s in samples) != line:
            return None
        for k in range(scale):
            row = pic[first + k * row_bytes:first + (k + 1) * row_bytes]
            if row[:left * 3] != side_left or row[(left + width * scale) * 3:] != side_right:
                return None
            if k and row[left * 3:(left + width * scale) * 3] != line:
                return None
        rows.append(b"".join(samples))
    return b"".join(rows)


class ScreensUnderXvfb(XvfbGame):
    """Helpers for runs at other sizes: the window's geometry, a second run of the game in
    the same X server, pictures compared block by block."""

    def tearDown(self):
        super().tearDown()
        if getattr(self, "log", None):
            self.log.close()

    def geometry(self, window):
        """(width, height, x, y) of a window, x and y on the screen."""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, check=True,
                              capture_output=True, text=True).stdout
        value = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, rest = line.strip().partition(":")
                value[key] = rest.strip()
        return (int(value["Width"]), int(value["Height"]), int(value["Absolute upper-left X"]),
                int(value["Absolute upper-left Y"]))

    def wait_geometry(self, window, width, height, x=None, y=None):
        def right():
            g = self.geometry(window)
            return g[:2] == (width, height) and (x is None or g[2:] == (x, y))
        self.assertTrue(wait_for(right), "window %s, not %dx%d" % (self.geometry(window),
                                                                   width, height))

    def close_game(self, window):
        self.x.send_close(window)
        self.assertEqual(self.wait_exit(), 0)

    def next_run(self):
        """A fresh event channel for the next run of the game in the same X server."""
        self.log.close()
        self.runs = getattr(self, "runs", 1) + 1
        self.events = GameEvents(new_events_path(self.dir, "events-%d.log" % self.runs))
        self.env = self.events.env(self.env)

    def title_at_scale_1(self):
        """The title picture of a fresh game at --scale 1, 360 x 480 RGB."""
        self.start("--scale", "1")
        w = self.game_window()
        self.assertEqual(self.geometry(w)[:2], (WIDTH, HEIGHT))
        title = self.wait_title(w)
        self.close_game(w)
        self.next_run()
        return title

    def check_title_scaled(self, scale, *options):
        """A run with the options shows the scale-1 title as blocks of scale x scale."""
        reference = self.title_at_scale_1()
        self.start(*options)
        w = self.game_window()
        self.assertEqual(self.geometry(w)[:2], (WIDTH * scale, HEIGHT * scale))
        # Not resizable: the size hints pin the minimum and maximum to the client area.
        hints = self.x.prop(w, "WM_NORMAL_HINTS")
        self.assertTrue(hints[0] & 16 and hints[0] & 32, "min and max size hints")
        self.assertEqual(hints[5:9], [WIDTH * scale, HEIGHT * scale] * 2)
        self.assertEqual(self.x.prop(w, "_NET_WM_NAME"), b"TIRVAN(ver dev.)")
        self.assertEqual(self.x.prop(w, "WM_CLASS"), b"tirvan\0tirvan\0")
        title = self.wait_title(w)
        shown = unscale(title, WIDTH * scale, HEIGHT * scale, scale, 0, 0)
        self.assertIsNotNone(shown, "a window pixel differs from its block")
        self.assertEqual(shown, reference)
        self.close_game(w)

    def check_dialog_scaled(self, scale):
        dialog, game = self.damaged_start()
        self.assertEqual(self.geometry(dialog)[:2], (DIALOG_WIDTH * scale, DIALOG_HEIGHT * scale))
        pic = self.picture_where(dialog, lambda p: any(p))
        shown = unscale(pic, DIALOG_WIDTH * scale, DIALOG_HEIGHT * scale, scale, 0, 0,
                        DIALOG_WIDTH, DIALOG_HEIGHT)
        self.assertIsNotNone(shown, "a dialog pixel differs from its block")
        return dialog, game

    def answered(self, dialog, game):
        self.assertTrue(wait_for(lambda: dialog not in self.x.children()), "dialog stayed")
        self.wait_title(game)
        self.press("z")  # the game has the keyboard again: its sample sees the press
        self.wait_event("play 0")
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.save_bytes(), bytes(40))  # the records were reset


class On1024x768(ScreensUnderXvfb):
    SCREEN = "1024x768x24"

    def test_the_window_starts_at_scale_1(self):
        self.check_title_scaled(1)


class On3840x2160(ScreensUnderXvfb):
    SCREEN = "3840x2160x24"

    def test_the_window_starts_at_scale_4(self):
        self.check_title_scaled(4)

    def test_scale_3_asked_for_on_the_command_line(self):
        self.check_title_scaled(3, "--scale", "3")

    def test_the_dialog_at_scale_4_takes_enter(self):
        dialog, game = self.check_dialog_scaled(4)
        self.xdotool("key", "Return")  # the dialog is answered before the game samples keys
        self.answered(dialog, game)


class On1920x1080(ScreensUnderXvfb):
    SCREEN = "1920x1080x24"

    def test_the_window_starts_at_scale_2(self):
        self.check_title_scaled(2)

    def test_the_dialog_at_scale_2_takes_a_click_on_ok(self):
        dialog, game = self.check_dialog_scaled(2)
        _, _, x, y = self.geometry(dialog)
        # The OK button is 220..307 x 98..121 in the dialog's picture.
        self.xdotool("mousemove", str(x + 264 * 2), str(y + 110 * 2))
        self.xdotool("click", "1")
        self.answered(dialog, game)


    def test_without_a_window_manager_fullscreen_is_refused_and_never_stalls(self):
        """Nobody can grant fullscreen: --fullscreen starts windowed, F11 changes nothing, and
        the game's idea of fullscreen stays that of the window it has. Each burst of F11
        taps is followed by a press the game acknowledges, so every tap has been handled;
        the frames that went by meanwhile are printed as a figure (each tap used to hold
        the loop for about 125 ms)."""
        self.start("--fullscreen")
        w = self.game_window()
        self.wait_title(w)
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        taps, started, first = 0, time.monotonic(), self.events.frame()
        for _ in range(10):
            for _ in range(20):
                self.xdotool("key", "F11")
                taps += 1
            self.press("Down")
            self.wait_event("title 1")
            self.press("Up")
            self.wait_event("title 0")
        seconds = time.monotonic() - started
        print("figure: %d F11 taps without a window manager in %.1f s, %d frames meanwhile"
              % (taps, seconds, self.events.frame() - first))
        self.assertFalse(self.events.seen("fullscreen 1"), "the game took itself for fullscreen")
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        self.close_game(w)


class On1920x1080WithAWindowManager(ScreensUnderXvfb):
    """Openbox manages the windows, as a desktop would: fullscreen is asked of it."""
    SCREEN = "1920x1080x24"

    def setUp(self):
        super().setUp()
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: self.x.prop(self.x.root, "_NET_SUPPORTING_WM_CHECK")),
                        "the window manager did not start")

    def tearDown(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.wm.terminate()
        self.wm.wait()
        super().tearDown()

    def named_window(self, name):
        # The window manager puts each window into a frame of its own.
        def find(parent, depth):
            for w in self.x.children(parent):
                wm_class = self.x.prop(w, "WM_CLASS")
                if (wm_class and b"tirvan" in wm_class.split(b"\0")
                        and self.x.prop(w, "_NET_WM_NAME") == name and self.viewable(w)):
                    return w
                if depth:
                    found = find(w, depth - 1)
                    if found:
                        return found
            return None
        return wait_for(lambda: find(None, 2))

    def test_f11_and_alt_enter_toggle_fullscreen_centred_on_black(self):
        self.start()
        w = self.game_window()
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        self.press("Down")  # the game has the keyboard
        self.wait_event("title 1")
        windowed = self.picture_where(w, lambda p: unscale(p, 720, 960, 2, 0, 0) is not None)
        windowed = self.settled_shot(w)
        picture = unscale(windowed, 720, 960, 2, 0, 0)
        self.assertIsNotNone(picture)
        self.xdotool("keydown", "F11")
        self.wait_event("fullscreen 1")
        self.xdotool("keyup", "F11")
        self.wait_geometry(w, 1920, 1080, 0, 0)
        self.picture_where(w, lambda p: unscale(p, 1920, 1080, 2, 600, 60) == picture)
        # The game's own keys work in fullscreen; Escape goes back to the title there.
        self.press("z")
        self.wait_event("play 1")
        self.press("Escape")
        self.wait_event("title 1")
        self.picture_where(w, lambda p: unscale(p, 1920, 1080, 2, 600, 60) == picture)
        self.xdotool("keydown", "Alt_L", "keydown", "Return")
        self.wait_event("fullscreen 0")
        self.xdotool("keyup", "Return", "keyup", "Alt_L")
        self.wait_geometry(w, 720, 960)
        self.picture_where(w, lambda p: unscale(p, 720, 960, 2, 0, 0) == picture)
        self.xdotool("keydown", "Alt_L", "keydown", "Return")
        self.wait_event("fullscreen 1")
        self.xdotool("keyup", "Return", "keyup", "Alt_L")
        self.wait_geometry(w, 1920, 1080, 0, 0)
        self.xdotool("keydown", "F11")
        self.wait_event("fullscreen 0")
        self.xdotool("keyup", "F11")
        self.wait_geometry(w, 720, 960)
        self.picture_where(w, lambda p: unscale(p, 720, 960, 2, 0, 0) == picture)
        self.events.skip()
        said = [line for line in self.events.lines if line.startswith(("key 7a", "key 0d"))]
        self.assertEqual(said, [], "the game saw F11 or Enter")
        self.close_game(w)


    def test_fullscreen_from_the_start_fills_the_screen_and_f11_leaves_it(self):
        reference = self.title_at_scale_1()
        self.start("--fullscreen")
        w = self.game_window()
        self.wait_event("fullscreen 1")
        self.wait_geometry(w, 1920, 1080, 0, 0)
        # 1920 x 1080 holds scale 2 (720 x 960), centred: 600 pixels left, 60 above.
        self.picture_where(w, lambda p: unscale(p, 1920, 1080, 2, 600, 60) == reference)
        self.xdotool("keydown", "F11")
        self.wait_event("fullscreen 0")
        self.xdotool("keyup", "F11")
        self.wait_geometry(w, 720, 960)
        self.picture_where(w, lambda p: unscale(p, 720, 960, 2, 0, 0) == reference)
        self.assertFalse(self.events.seen("key 7a"), "the game saw F11")
        self.close_game(w)


class On1920x1080WithAWindowManagerThatIgnoresFullscreen(ScreensUnderXvfb):
    """A window manager that advertises fullscreen but never grants it."""
    SCREEN = "1920x1080x24"

    def setUp(self):
        super().setUp()
        self.wm = e2e_test.IgnoringWindowManager(self.x)

    def test_an_ignored_fullscreen_never_stalls_and_is_never_claimed(self):
        """--fullscreen and every F11 are asked of the window manager, which says nothing: the
        window keeps its size, the game never takes itself for fullscreen nor remembers it,
        and frames keep coming. Each burst of taps is judged handled once the window manager
        has received as many requests; the frames shown meanwhile are counted against those
        shown while as many taps of a key nobody acts on are sent."""
        settings = os.path.join(self.dir, "settings.ini")
        self.start("--fullscreen", "--settings", settings)
        w = self.game_window()
        self.wait_title(w)
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        # Bursts of F11 taps between bursts of as many taps of a key nobody acts on (Shift):
        # the frames shown while each burst is sent are what this machine gives a burst of
        # xdotool runs, so the two counts compare whatever its speed and load.
        taps, tap_frames, shift_frames, started = 0, 0, 0, time.monotonic()
        for _ in range(10):
            before = self.events.frame()
            for _ in range(20):
                self.xdotool("key", "Shift_L")
            shift_frames += self.events.frame() - before
            before = self.events.frame()
            for _ in range(20):
                self.xdotool("key", "F11")
                taps += 1
            self.assertTrue(wait_for(lambda: self.wm.requests() >= taps),
                            "%d of %d taps asked the window manager" % (self.wm.requests(), taps))
            tap_frames += self.events.frame() - before
            self.press("Down")
            self.wait_event("title 1")
            self.press("Up")
            self.wait_event("title 0")
        print("figure: %d F11 taps ignored by the window manager in %.1f s: %d frames while they"
              " were asked, %d while as many Shift taps were" % (taps, time.monotonic() - started,
                                                              tap_frames, shift_frames))
        # A game that waited for each answer showed about one frame in ten taps here.
        self.assertGreaterEqual(2 * tap_frames, shift_frames,
                                "the frames stood still while the taps were asked")
        self.assertEqual(self.wm.requests(), taps, "one request a tap")
        self.assertFalse(self.events.seen("fullscreen 1"), "the game took itself for fullscreen")
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        self.close_game(w)
        if os.path.exists(settings):
            with open(settings, encoding="utf-8") as f:
                self.assertNotIn("fullscreen = on", f.read(), "an ignored fullscreen was remembered")


    def test_the_options_fullscreen_row_follows_the_window_it_has(self):
        """Fullscreen turned on in the options is asked of the window manager; unanswered, the
        ask lapses within a second and the row, and what the options write as they close, go
        back to the window the game has."""
        settings = os.path.join(self.dir, "settings.ini")
        self.start("--settings", settings)
        w = self.game_window()
        self.wait_title(w)
        self.press("o")
        self.wait_event("options 0")
        for row in (1, 2, 3):
            self.press("Down")
            self.wait_event("options %d" % row)
        self.press("Right")  # fullscreen on
        self.assertTrue(wait_for(lambda: self.wm.requests() >= 1), "nothing was asked")
        self.events.wait_frames(60, alive=self.game)  # the ask lapses after 50 frames
        self.press("Escape")
        self.wait_event("title 0")
        with open(settings, encoding="utf-8") as f:
            written = dict(line.split(" = ", 1) for line in f.read().splitlines()
                           if " = " in line and not line.startswith("#"))
        self.assertEqual(written["fullscreen"], "off")
        self.assertFalse(self.events.seen("fullscreen 1"), "the game took itself for fullscreen")
        self.assertEqual(self.geometry(w)[:2], (720, 960))
        self.close_game(w)


class KeysByPosition(ScreensUnderXvfb):
    def press_as(self, key, code):
        """Presses the key with that name in the current layout; the game must see it as
        the code of the US key at that position. Returns the lines it reported meanwhile."""
        first = self.events.taken
        self.xdotool("keydown", key)
        self.wait_event("key %02x down" % code)
        self.xdotool("keyup", key)
        # What the press made happen stays there for the test to wait on.
        up = self.events.wait("key %02x up" % code, alive=self.game, keep_place=True)
        return self.events.lines[first:self.events.lines.index(up, first)]

    def layout(self, name):
        subprocess.run(["setxkbmap", "-layout", name], env=self.env, check=True)

    def test_z_x_and_c_are_found_by_position_on_azerty_and_qwertz(self):
        self.start()
        w = self.game_window()
        self.wait_title(w)
        self.layout("fr")  # AZERTY: the key labelled W is where Z is on a US keyboard
        said = self.press_as("z", 0x57)
        self.assertFalse([line for line in said if line.startswith("play")], "Z started a game")
        self.press_as("w", 0x5A)
        self.wait_event("play 0")
        self.press_as("x", 0x58)
        self.press_as("c", 0x43)
        self.press("Escape")
        self.wait_event("title 0")
        self.layout("de")  # QWERTZ: Y and Z change places
        said = self.press_as("z", 0x59)
        self.assertFalse([line for line in said if line.startswith("play")], "Z started a game")
        self.press_as("y", 0x5A)
        self.wait_event("play 0")
        self.press_as("x", 0x58)
        self.press_as("c", 0x43)
        self.close_game(w)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    e2e_test.BINARY = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "import", "xwininfo", "openbox", "setxkbmap"):
        if shutil.which(tool) is None:
            sys.exit("missing %s: run ./test.sh, which installs it" % tool)
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
