#!/usr/bin/env python3
"""tirvan --verify FILE... run for real with no display, no sound device and an empty
folder: every corpus game is reproduced (exit 0, one line each with its mode, SCORE and
frames, nothing else written); a file whose outcome, start or keys were changed and its CRC
made right again is not reproduced, a damaged, missing or newer file cannot be played, and
any of them among good files makes the run exit 1 with a line for every file.

Usage: test_verify.py TIRVAN CORPUS
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

BINARY = CORPUS = None
MODES = ["ENDLESS", "3MIN ATTACK", "100LINE ATTACK", "PANEL ATTACK", "SPEED ATTACK",
         "BRAIN ATTACK", "BIGRING", "FULL", "ULTIMATE"]
LINE = re.compile(r"^(.*): (.+), SCORE (\d{6}), (\d+) frames, (reproduced|NOT reproduced)$")


def header(data):
    """mode, play frames, key bytes, score of a replay's bytes."""
    mode, = struct.unpack_from("<i", data, 28)
    frames, key_bytes = struct.unpack_from("<ii", data, 84)
    score, = struct.unpack_from("<i", data, 96 + key_bytes + 4)
    return mode, frames, key_bytes, score


def with_word(data, at, change):
    """The bytes with the word at `at` changed by change(word) and the CRC made right."""
    word, = struct.unpack_from("<I", data, at)
    out = bytearray(data)
    struct.pack_into("<I", out, at, change(word) & 0xFFFFFFFF)
    struct.pack_into("<I", out, len(out) - 4, zlib.crc32(bytes(out[:-4])) & 0xFFFFFFFF)
    return bytes(out)


class Verify(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tirvan-verify-")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TIRVAN_TEST_EVENTS")}
        self.env["SDL_AUDIODRIVER"] = "none-such"  # a sound device opened would fail loudly
        self.corpus = sorted(glob.glob(os.path.join(CORPUS, "*.tvr")))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_verify(self, files):
        return subprocess.run([BINARY, "--verify", *files], cwd=self.dir, env=self.env,
                              capture_output=True, text=True, timeout=300)

    def test_every_corpus_game_is_reproduced_and_nothing_is_written(self):
        self.assertGreaterEqual(len(self.corpus), 9)
        run = self.run_verify(self.corpus)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stderr, "")
        lines = run.stdout.splitlines()
        self.assertEqual(len(lines), len(self.corpus))
        for path, line in zip(self.corpus, lines):
            with self.subTest(file=os.path.basename(path)):
                with open(path, "rb") as f:
                    mode, frames, _, score = header(f.read())
                m = LINE.match(line)
                self.assertIsNotNone(m, line)
                self.assertEqual(m.groups(), (path, MODES[mode], "%06d" % score, str(frames),
                                              "reproduced"))
        self.assertEqual(os.listdir(self.dir), [], "verifying wrote into its folder")

    def test_tampered_damaged_and_missing_files_fail_and_are_named(self):
        good = self.corpus[0]
        with open(good, "rb") as f:
            data = f.read()
        _, _, key_bytes, _ = header(data)
        trailer = 96 + key_bytes
        cases = {  # name: (bytes, what its stdout line ends with, what stderr says of it)
            "score.tvr": (with_word(data, trailer + 4, lambda w: w + 1), "NOT reproduced",
                          "does not reproduce its game"),
            "field.tvr": (with_word(data, trailer + 12, lambda w: w ^ 1), "NOT reproduced",
                          "does not reproduce its game"),
            "seed.tvr": (with_word(data, 40, lambda w: w + 1), "NOT reproduced",
                         "does not reproduce its game"),
            "flipped.tvr": (data[:100] + bytes([data[100] ^ 4]) + data[101:], "cannot be played",
                            "is damaged"),
            "newer.tvr": (data[:8] + struct.pack("<i", 99) + data[12:], "cannot be played",
                          "is a replay of format 99"),
            "missing.tvr": (None, "cannot be played", "cannot be read"),
        }
        files = [good]
        for name, (content, _, _) in cases.items():
            path = os.path.join(self.dir, name)
            if content is not None:
                with open(path, "wb") as f:
                    f.write(content)
            files.append(path)
        files.append(self.corpus[-1])
        run = self.run_verify(files)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        self.assertEqual(len(lines), len(files), run.stdout)
        self.assertTrue(lines[0].endswith(", reproduced"), lines[0])
        self.assertTrue(lines[-1].endswith(", reproduced"), lines[-1])
        errors = run.stderr.splitlines()
        for (name, (_, ends, says)), line in zip(cases.items(), lines[1:-1]):
            with self.subTest(file=name):
                self.assertTrue(line.startswith(os.path.join(self.dir, name) + ": "), line)
                self.assertTrue(line.endswith(ends), line)
                said = [e for e in errors if e.startswith("tirvan: " + os.path.join(self.dir, name))]
                self.assertEqual(len(said), 1, run.stderr)
                self.assertIn(says, said[0])
        self.assertEqual(len(errors), len(cases), run.stderr)

    def test_one_good_file_exits_0_and_one_bad_file_exits_1(self):
        bad = os.path.join(self.dir, "cut.tvr")
        with open(self.corpus[0], "rb") as f:
            data = f.read()
        with open(bad, "wb") as f:
            f.write(data[:-1])
        for files, code in (([self.corpus[0]], 0), ([bad], 1)):
            with self.subTest(files=files):
                run = self.run_verify(files)
                self.assertEqual(run.returncode, code, run.stdout + run.stderr)
                self.assertEqual(len(run.stdout.splitlines()), 1)


if __name__ == "__main__":
    BINARY, CORPUS = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
