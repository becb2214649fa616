#!/usr/bin/env python3
"""The player's settings in the real window, each test under its own Xvfb of a 1366x768
laptop screen and its own settings file: the options change what the game does at once,
are written when they close and hold at the next start (a remembered fullscreen starts
fullscreen, "fill the screen" shows a picture at least 700 pixels tall); M mutes and is
remembered; a language chosen in the options redraws them at once and is the title's at
the next start (the command line's still first); a damaged file starts the game with the
defaults and one line on stderr; a bound key acts and key repeat moves the cursor on while
an arrow is held; a --scale that does not fit is lowered with one line. Every key press
waits for the game's acknowledgement.

Usage: settings_test.py PATH/TO/tirvan [SettingsUnderXvfb.test_name ...]
"""
import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_test  # noqa: E402
from game_events import key_down, key_up  # noqa: E402
import subprocess  # noqa: E402

from screens_test import ScreensUnderXvfb, wait_for  # noqa: E402,F401

PICTURE = re.compile(r"^picture (-?\d+) (-?\d+) (\d+) (\d+)$")


class SettingsUnderXvfb(ScreensUnderXvfb):
    SCREEN = "1366x768x24"

    def setUp(self):
        super().setUp()
        self.wm = None
        # Only the config folder is made here: the game makes its own tirvan/ folder in it.
        os.makedirs(os.path.join(self.dir, "config"))
        self.settings = os.path.join(self.dir, "config", "tirvan", "settings.ini")

    def tearDown(self):
        if self.wm:
            if self.game and self.game.poll() is None:
                self.game.kill()
                self.game.wait()
            self.wm.terminate()
            self.wm.wait()
        super().tearDown()

    def start_window_manager(self):
        """Openbox grants fullscreen, as a desktop's window manager does: without one the
        game never takes itself for fullscreen."""
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: self.x.prop(self.x.root, "_NET_SUPPORTING_WM_CHECK")),
                        "the window manager did not start")

    def run_game(self, *options):
        self.events.skip()
        self.start("--settings", self.settings, *options)
        self.wait_event("ready")
        self.events.wait(re.compile(r"^title \d$"), alive=self.game, keep_place=True)

    def end_game(self):
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.game.wait(timeout=120), 0)
        self.log.close()
        with open(os.path.join(self.dir, "game.log"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def read_settings(self):
        with open(self.settings, encoding="utf-8") as f:
            return dict(line.split(" = ", 1) for line in f.read().splitlines()
                        if " = " in line and not line.startswith("#"))

    def settings_once_written(self, **expected):
        """The settings file once it holds what is expected: the game replaces it on its
        writer thread a moment after the frame that asked, so a test that has seen that
        frame waits for the file (and gets whatever is there if it never comes)."""
        def holds():
            try:
                written = self.read_settings()
            except FileNotFoundError:
                return None
            return written if all(written.get(k) == v for k, v in expected.items()) else None

        written = wait_for(holds)
        if written is None and os.path.exists(self.settings):
            written = self.read_settings()
        self.assertIsNotNone(written, "no settings file was written")
        return written

    def last_picture(self):
        line = self.wait_event(PICTURE)
        return tuple(int(v) for v in PICTURE.match(line).groups())

    def test_options_take_effect_are_written_as_they_close_and_hold_at_the_next_start(self):
        self.start_window_manager()
        self.run_game()
        self.assertFalse(os.path.exists(self.settings), "nothing is written before the options")
        self.press("o")
        self.wait_event("options 0")
        self.press("Left")  # music 9
        for row in (1, 2, 3):
            self.press("Down")
            self.wait_event("options %d" % row)
        self.press("Right")  # fullscreen on
        self.wait_event("fullscreen 1")
        self.press("Down")
        self.wait_event("options 4")
        self.press("Right")  # fill the screen
        x, y, w, h = self.last_picture()
        self.assertGreaterEqual(h, 700, "a filled 768-line screen")
        self.assertEqual((x, y, w, h), (395, 0, 576, 768))
        self.press("Escape")
        self.wait_event("title 0")
        written = self.settings_once_written(music_volume="9", fullscreen="on",
                                             picture="fill-screen")
        self.assertEqual(written["music_volume"], "9")
        self.assertEqual(written["fullscreen"], "on")
        self.assertEqual(written["picture"], "fill-screen")
        self.assertEqual(written["effects_volume"], "10")
        self.assertNotIn("tirvan: settings", self.end_game())

        self.run_game()
        # Filled from the first picture on (the picture line comes before the fullscreen
        # line of the same frame).
        self.wait_event(re.compile(r"^picture 395 0 576 768$"))
        self.wait_event("fullscreen 1")
        self.end_game()

    def run_in_language(self, *options):
        """One run up to the title; the language it started in, as the game told it."""
        self.events.skip()
        self.start("--settings", self.settings, *options)
        said = self.wait_event(re.compile(r"^language "))
        self.wait_event("ready")
        self.events.wait(re.compile(r"^title \d$"), alive=self.game, keep_place=True)
        return said.split()[1]

    def settled_title(self):
        window = self.game_window()
        self.picture_where(window, any)
        return self.settled_shot(window)

    def test_a_language_chosen_in_the_options_redraws_them_and_holds_at_the_next_start(self):
        self.assertEqual(self.run_in_language("--language", "en"), "en")
        english = self.settled_title()
        self.end_game()
        self.assertEqual(self.run_in_language(), "ja", "the C locale's language")
        japanese = self.settled_title()
        self.assertNotEqual(english, japanese)
        self.press("o")
        self.wait_event("options 0")
        for row in range(1, 10):  # down to LANGUAGE
            self.press("Down")
            self.wait_event("options %d" % row)
        window = self.game_window()
        before = self.settled_shot(window)
        told = len(self.events.lines)
        self.press("Right")
        # Chosen in the logic of the frame that saw the key, so told before the key's line.
        self.assertIn("language en", self.events.lines[told:])
        self.picture_where(window, lambda picture: picture != before)  # redrawn at once
        self.press("Escape")
        self.wait_event("title 0")
        self.assertEqual(self.settings_once_written(language="en")["language"], "en")
        self.assertNotIn("tirvan: settings", self.end_game())

        self.assertEqual(self.run_in_language(), "en", "the setting over the environment")
        self.assertEqual(self.settled_title(), english)
        self.end_game()
        self.assertEqual(self.run_in_language("--language", "ja"), "ja",
                         "the command line over the setting")
        self.assertEqual(self.settled_title(), japanese)
        self.end_game()
        self.assertEqual(self.read_settings()["language"], "en")

    def test_m_mutes_anywhere_and_is_remembered(self):
        self.run_game()
        self.press("m")
        self.wait_event("mute 1")
        self.press("o")
        self.wait_event("options 0")
        self.press("m")  # in the options too
        self.wait_event("mute 0")
        self.press("m")
        self.wait_event("mute 1")
        self.assertEqual(self.settings_once_written(mute="on")["mute"], "on")
        self.end_game()
        self.run_game()
        self.wait_event("mute 1")
        self.end_game()

    def test_a_damaged_file_starts_with_the_defaults_and_one_line(self):
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "wb") as f:
            f.write(b"fullscreen = on\nmusic_volume = 99\n\xff\xfe\x00garbage\n" * 30)
        self.run_game()
        self.press("Down")  # the game runs as usual
        self.wait_event("title 1")
        said = self.end_game()
        lines = [line for line in said.splitlines() if "settings" in line]
        self.assertEqual(len(lines), 1, said)
        self.assertTrue(lines[0].startswith("tirvan: settings: line 2"), lines[0])
        self.assertFalse(self.events.seen("fullscreen 0"))

    def test_a_bound_key_acts_and_key_repeat_moves_the_cursor_while_held(self):
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "w") as f:
            f.write("keys_turn = a\nkey_repeat = on\nkey_repeat_delay = 200\n"
                    "key_repeat_rate = 100\n")
        self.run_game()
        self.press("a")  # turn: starts the game on the title
        self.wait_event("play 0")
        self.wait_event("cursor 3 5")
        key_down(self.env, self.events, "Right", alive=self.game)
        self.wait_event("cursor 4 5")
        self.wait_event("cursor 5 5")  # repeated while held: the right edge
        key_up(self.env, self.events, "Right", alive=self.game)
        self.end_game()

    def test_a_scale_that_does_not_fit_is_lowered_with_one_line(self):
        self.run_game("--scale", "3")
        self.assertEqual(self.geometry(self.game_window())[:2], (360, 480))
        said = self.end_game()
        self.assertEqual(said.count("does not fit"), 1, said)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    e2e_test.BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
