#!/usr/bin/env python3
"""The game binary's command line, run for real with an X server there to open a window
on: --help, -h and --version print and exit 0 at once, and neither a window (the event
channel's "ready") nor save.dat is touched; anything it does not know prints the usage on
standard error and exits 2, also without a window.

Usage: command_line_test.py PATH/TO/tirvan
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = None
RECORDS = bytes(range(40))  # a save.dat the runs must leave as it is
OLD = 1_000_000_000         # its modification time, seconds since 1970

# argv after the program, exit status, what stdout starts with, what stderr holds.
CASES = [
    (["--help"], 0, "Usage: tirvan [OPTION]... [FILE.tvr]\n", []),
    (["-h"], 0, "Usage: tirvan [OPTION]... [FILE.tvr]\n", []),
    (["--version"], 0, "tirvan 1.0\n", []),
    (["--version", "--help"], 0, "Usage: tirvan", []),
    (["--bogus"], 2, "", ["tirvan: unknown option '--bogus'", "Usage: tirvan [OPTION]..."]),
    (["-x"], 2, "", ["tirvan: unknown option '-x'", "Usage: tirvan"]),
    (["a.tvr", "records"], 2, "", ["tirvan: unexpected argument 'records'", "Usage: tirvan"]),
    (["--help=yes"], 2, "", ["tirvan: --help takes no value", "Usage: tirvan"]),
]


class CommandLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        read_fd, write_fd = os.pipe()
        cls.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x600x24", "-nolisten",
             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            cls.display = ":" + r.readline().strip()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tirvan-options-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, args, folder):
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                   TIRVAN_TEST_EVENTS=os.path.join(self.dir, "events.log"))
        # A game that went on to open its window would run until closed: the timeout
        # catches that as a failure.
        return subprocess.run([BINARY] + args, cwd=folder, env=env, capture_output=True,
                              text=True, timeout=60)

    def test_each_case_answers_without_a_window_or_the_records(self):
        for args, status, out, err in CASES:
            with self.subTest(args=args):
                folder = tempfile.mkdtemp(dir=self.dir)
                save = os.path.join(folder, "save.dat")
                with open(save, "wb") as f:
                    f.write(RECORDS)
                os.utime(save, (OLD, OLD))
                done = self.start(args, folder)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertTrue(done.stdout.startswith(out), done.stdout)
                if status == 0:
                    self.assertEqual(done.stderr, "")
                else:
                    self.assertEqual(done.stdout, "")
                for text in err:
                    self.assertIn(text, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "events.log")),
                                 "the game went on to start")
                with open(save, "rb") as f:
                    self.assertEqual(f.read(), RECORDS)
                self.assertEqual(int(os.stat(save).st_mtime), OLD)
                self.assertEqual(os.listdir(folder), ["save.dat"])

    def test_help_and_version_make_no_save_file(self):
        for option in ["--help", "--version"]:
            with self.subTest(option=option):
                folder = tempfile.mkdtemp(dir=self.dir)
                self.assertEqual(self.start([option], folder).returncode, 0)
                self.assertEqual(os.listdir(folder), [])

    def test_the_usage_lists_every_option_and_where_records_live(self):
        usage = self.start(["--help"], self.dir).stdout
        for text in ["-h, --help", "--version", "save.dat", "data/", "~/.local/share/tirvan",
                     "tirvan(6)"]:
            self.assertIn(text, usage)
        self.assertTrue(all(len(line) <= 80 for line in usage.splitlines()))

    def test_without_an_option_the_game_starts(self):
        # The same run with no option does reach its window: the checks above can fail.
        folder = tempfile.mkdtemp(dir=self.dir)
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        events = os.path.join(self.dir, "events.log")
        env.update(DISPLAY=self.display, SDL_AUDIODRIVER="dummy", TIRVAN_TEST_EVENTS=events)
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                        "support"))
        from game_events import GameEvents
        game = subprocess.Popen([BINARY], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            GameEvents(events).wait("ready", alive=game)
        finally:
            game.terminate()
            self.assertEqual(game.wait(timeout=60), 0)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
