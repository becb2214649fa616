#!/usr/bin/env python3
"""The browser version in headless Chromium against the desktop game under Xvfb: the title at
?embed is the desktop's title picture pixel for pixel in Japanese and in English, and at the
automatic scale each of its pixels is a whole block centred on black; ?lang= and the
browser's languages choose the language as the locale does on the desktop; a corpus replay
played in the page makes the desktop's vanishes and ends on the SCORE its file holds; a game
played with key events ends and its records are there again after a reload; the audio
context runs and the output is not silent while a game plays, and a page the browser holds
silent says "click to start sound" until a click; the window's blur and a hidden page pause
a game, and hiding stores the records; the page's data holds the desktop's catalogues and a
face that draws them. The browser side waits only on the page's own acknowledgements
(browser.cjs); the desktop side on the game's test event channel.

Usage: web_test.py PATH/TO/tirvan SITE_DIR [TestCase.test_name ...]
"""
import gettext
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import e2e_test  # noqa: E402
from screens_test import unscale  # noqa: E402

SITE = None
CORPUS = os.path.join(HERE, "..", "replays", "corpus")
REPLAY = "speed-attack-game-over.tvr"  # a short game that is lost: it has results
WIDTH, HEIGHT = 360, 480


def rgb_of_png(path):
    """The RGB bytes and size of a PNG (ImageMagick, which the desktop tests use too)."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                            capture_output=True).stdout
    return pixels, int(size[0]), int(size[1])


def face_characters(path):
    """The characters a font file has glyphs for, as fontconfig reads its character map."""
    ranges = subprocess.run(["fc-scan", "--format", "%{charset}", path], check=True,
                            capture_output=True, text=True).stdout.split()
    chars = set()
    for part in ranges:
        first, _, last = part.partition("-")
        chars |= {chr(c) for c in range(int(first, 16), int(last or first, 16) + 1)}
    return chars


def crop(rgb, width, left, top, w, h):
    return b"".join(rgb[((top + y) * width + left) * 3:((top + y) * width + left + w) * 3]
                    for y in range(h))


def replay_score(path):
    with open(path, "rb") as f:
        data = f.read()
    _, key_bytes = struct.unpack_from("<ii", data, 84)
    _, score = struct.unpack_from("<ii", data, 96 + key_bytes)
    return score


class Site:
    """The built site served on a free port of 127.0.0.1 for one test."""

    def __init__(self):
        self.server = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "tools", "web", "serve.py"), SITE,
             "0"], stdout=subprocess.PIPE, text=True)
        self.url = self.server.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            raise AssertionError("the site server did not start")

    def close(self):
        # SIGTERM: a shell that starts the suite in the background leaves SIGINT ignored.
        self.server.terminate()
        self.server.wait(timeout=60)
        self.server.stdout.close()


class InTheBrowser(e2e_test.XvfbGame):
    """Each test: its own Xvfb for the desktop game, its own server and browser profile."""

    def setUp(self):
        super().setUp()
        self.site = Site()
        self.out = tempfile.mkdtemp(prefix="tirvan-web-")

    def tearDown(self):
        self.site.close()
        subprocess.run(["rm", "-rf", self.out], check=False)
        super().tearDown()

    def browser(self, scenario, arg=None):
        args = ["node", os.path.join(HERE, "browser.cjs"), scenario, self.site.url, self.out]
        if arg is not None:
            args.append(arg)
        run = subprocess.run(args, capture_output=True, text=True, timeout=900)
        self.assertEqual(run.returncode, 0, "the browser driver failed:\n" + run.stderr)
        return json.loads(run.stdout.strip().splitlines()[-1])

    def desktop_title(self, *options):
        """The desktop game's settled title (its locale is C: Japanese unless asked)."""
        self.start(*options)
        window = self.game_window()
        picture = self.wait_title(window)
        self.x.send_close(window)
        self.assertEqual(self.wait_exit(), 0)
        return picture

    def test_the_title_at_embed_is_the_desktop_title_pixel_for_pixel(self):
        # Japanese, the desktop's in the C locale, and English, the desktop's --language en;
        # the two pictures differ, so a page that ignored ?lang would fail one of them.
        pictures = {}
        for lang, options in (("ja", ()), ("en", ("--language", "en"))):
            with self.subTest(lang=lang):
                desktop = pictures[lang] = self.desktop_title(*options)
                self.assertEqual(len(desktop), WIDTH * HEIGHT * 3)
                page = self.browser("title", lang)
                self.assertEqual(page["language"], "language " + lang)
                embed, w, h = rgb_of_png(os.path.join(self.out, "embed.png"))
                self.assertEqual((w, h), (400, 520))
                # The canvas alone, at scale 1 in the top-left corner: the rest is black.
                self.assertEqual(crop(embed, w, 0, 0, WIDTH, HEIGHT), desktop)
                rest = (crop(embed, w, WIDTH, 0, w - WIDTH, h) +
                        crop(embed, w, 0, HEIGHT, WIDTH, h - HEIGHT))
                self.assertEqual(rest, bytes(len(rest)), "the page shows more than the canvas")
                # In a 1000 x 1100 page the picture is shown at scale 2, centred on black.
                scaled, w, h = rgb_of_png(os.path.join(self.out, "scaled.png"))
                self.assertEqual(unscale(scaled, w, h, 2, 140, 70), desktop,
                                 "not the title in whole blocks of 2 centred on black")
        self.assertNotEqual(pictures["ja"], pictures["en"])

    def test_a_language_chosen_in_the_options_redraws_the_title_in_it(self):
        # The page starts in Japanese (the setting is the browser's choice); the LANGUAGE
        # row goes round: the first step to English, the next to Japanese.
        desktop = {"ja": self.desktop_title(), "en": self.desktop_title("--language", "en")}
        order = ["en", "ja"]
        result = self.browser("options", json.dumps({"from": "ja", "to": order}))
        self.assertEqual([s["line"] for s in result["switched"]],
                         ["language " + code for code in order])
        for code, switched in zip(order, result["switched"]):
            with self.subTest(to=code):
                picture, w, _ = rgb_of_png(os.path.join(self.out, switched["file"]))
                self.assertEqual(crop(picture, w, 0, 0, WIDTH, HEIGHT), desktop[code])

    # The browser's languages and ?lang=, and the language the game chose: the desktop's
    # rule over its locale (the first listed language with a catalogue, else English; no
    # language at all is the C locale's Japanese), ?lang= listed before the browser's own.
    LANGUAGE_CASES = [
        (["ja-JP", "en-US"], None, "ja"),
        (["en-US", "ja"], None, "en"),
        (["de-DE", "ja", "en"], None, "ja"),
        (["de-DE", "en-GB", "ja"], None, "en"),
        (["fr-FR", "de"], None, "en"),
        ([], None, "ja"),
        (["ja-JP"], "en", "en"),
        (["en-US"], "ja", "ja"),
        (["ja"], "de", "ja"),
        (["en-US"], "ja;x", "en"),
    ]

    def test_lang_and_the_browsers_languages_choose_as_the_locale_does(self):
        table = [{"languages": languages, "lang": lang}
                 for languages, lang, _ in self.LANGUAGE_CASES]
        chosen = self.browser("language", json.dumps(table))["chosen"]
        self.assertEqual(chosen, ["language " + want for _, _, want in self.LANGUAGE_CASES])

    def desktop_vanishes(self, file):
        self.start("--replay", file)
        self.wait_event("replay 1")
        self.press("f")
        self.assertEqual(self.wait_exit(), 0)
        self.events._read()
        return [line for line in self.events.lines if line.startswith("vanish ")]

    def test_a_corpus_replay_ends_as_on_the_desktop(self):
        path = os.path.abspath(os.path.join(CORPUS, REPLAY))
        desktop = self.desktop_vanishes(path)
        self.assertTrue(desktop, "the desktop replay made no vanish to compare")
        page = self.browser("replay", "replays/" + REPLAY)
        self.assertFalse(page["failed"], "the page's playback did not end as its file says")
        self.assertEqual(page["vanish"], desktop)
        self.assertEqual(page["score"], replay_score(path))

    def test_a_game_played_with_keys_keeps_its_records_after_a_reload(self):
        result = self.browser("play")
        self.assertEqual(result["problems"], [])
        fresh, before, after = result["fresh"], result["before"], result["after"]
        self.assertTrue(before["storage"], "the page found no IndexedDB")
        self.assertIsNone(fresh["file"], "a fresh profile already had a save.dat")
        self.assertEqual(fresh["replays"], {})
        # Back on the title the records went to save.dat and the game to its replay file.
        self.assertIsNotNone(before["file"], "no save.dat after the game")
        self.assertEqual(len(before["file"]), 40)
        file_words = [int.from_bytes(bytes(before["file"][4 * i:4 * i + 4]), "little", signed=True)
                      for i in range(9)]  # the nine modes' words; the tenth is their checksum
        self.assertEqual(file_words, before["words"], "save.dat does not hold the records")
        # The game's recording; a rise may close a ring by itself and score, and then the
        # game is also the mode's best.
        self.assertIn("last-00.tvr", before["replays"])
        self.assertLessEqual(set(before["replays"]), {"last-00.tvr", "best-endless.tvr"})
        recorded = bytes(before["replays"]["last-00.tvr"])
        mode, = struct.unpack_from("<i", recorded, 28)
        frames, key_bytes = struct.unpack_from("<ii", recorded, 84)
        self.assertEqual(mode, 0, "the recorded game is not the ENDLESS game played")
        self.assertGreater(frames, 0)
        # After the reload the page has both again, and the game holds the same records.
        self.assertEqual(after["file"], before["file"], "the reloaded page lost save.dat")
        self.assertEqual(after["replays"], before["replays"], "the reloaded page lost the replay")
        self.assertEqual(after["words"], before["words"], "the reloaded game lost the records")

    def test_the_audio_context_runs_and_a_game_is_not_silent(self):
        result = self.browser("sound")
        self.assertEqual(result["state"], "running")
        self.assertGreater(result["peak"], 0.01)

    def test_turning_away_pauses_a_game_and_hiding_the_page_stores_the_records(self):
        result = self.browser("away")
        self.assertEqual(result, {"pauses": ["pause 1", "pause 0", "pause 1"], "savedBytes": 40})

    def test_the_page_asks_for_a_click_until_the_browser_allows_sound(self):
        result = self.browser("gesture")
        self.assertEqual(result, {"running": "", "held": "click to start sound", "clicked": ""})


class ThePagesData(unittest.TestCase):
    """What the build put into the page's data file (its staged folder beside the site): the
    desktop game's own catalogues, and a Japanese face cut to hold every character they
    translate to, so no text of any language draws as a gap."""

    def test_the_catalogues_are_the_desktops_and_the_face_draws_all_they_hold(self):
        stage = os.path.join(os.path.dirname(SITE), "stage")
        desktop = os.path.join(os.path.dirname(e2e_test.BINARY), "locale")
        with open(os.path.join(HERE, "..", "..", "po", "LINGUAS"), encoding="utf-8") as f:
            shipped = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        drawn = face_characters(os.path.join(stage, "fonts", "IPAGothic.ttf"))
        for code in shipped:
            with self.subTest(language=code):
                mo = os.path.join("locale", code, "LC_MESSAGES", "tirvan.mo")
                with open(os.path.join(stage, mo), "rb") as f:
                    page = f.read()
                with open(os.path.join(desktop, code, "LC_MESSAGES", "tirvan.mo"), "rb") as f:
                    self.assertEqual(page, f.read(), "not the desktop's catalogue")
                with open(os.path.join(stage, mo), "rb") as f:
                    catalogue = gettext.GNUTranslations(f)
                texts = [text for source, text in catalogue._catalog.items() if source != ""]
                self.assertTrue(texts, "an empty catalogue")
                missing = sorted({c for text in texts for c in text if ord(c) >= 0x20} -
                                 drawn)
                self.assertEqual(missing, [], "characters the page's face cannot draw")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    e2e_test.BINARY = os.path.abspath(sys.argv[1])
    SITE = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
