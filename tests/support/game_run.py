"""One run of the real game under a private Xvfb, in a game folder of the caller's, driven
through its test event channel: start it (optionally as another user), wait for the lines it
reports, press keys it acknowledges, read its memory from /proc, end it by a closing signal
or by taking its display away.
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from game_events import GameEvents, press

PLAIN_USER = 65534  # "nobody": who a game runs as when root must not be root for a test
SANITIZER_VARIABLES = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def read_status(pid):
    """VmRSS and VmHWM of a process, in KiB."""
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                out[key] = int(value.split()[0])
    return out


class GameRun:
    def __init__(self, binary, folder, audio="dummy", env=None):
        self.binary = os.path.abspath(binary)
        self.folder = folder
        self.xvfb = None
        self.game = None
        self.started = None  # time.monotonic() of the launch
        # The event file and the game's output live apart from the game folder, whose
        # contents the tests check.
        self.scratch = tempfile.mkdtemp(prefix="tirvan-run-")
        os.chmod(self.scratch, 0o777)  # a game run as another user writes here too
        self.events = GameEvents(os.path.join(self.scratch, "events.log"))
        self.extra_env = dict(env or {}, SDL_AUDIODRIVER=audio)
        self.handed_back = []  # (report prefix in scratch, the prefix the options named)

    def start_x(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "640x600x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not report a display")
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(self.extra_env, DISPLAY=":" + number)
        self.env = self.events.env(env)
        return self

    def launch(self, as_user=None):
        """Starts the game in the folder; as_user (a uid) runs it as that user."""
        command = [self.binary]
        env = self.env
        if as_user is not None:
            command = ["setpriv", "--reuid=%d" % as_user, "--regid=%d" % as_user,
                       "--clear-groups", "--"] + command
            env = self.sanitizers_for_another_user(env)
        open(self.events.path, "a").close()
        os.chmod(self.events.path, 0o666)
        self.log = open(os.path.join(self.scratch, "game.log"), "wb")
        self.started = time.monotonic()
        self.game = subprocess.Popen(command, cwd=self.folder, env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        return self

    def sanitizers_for_another_user(self, env):
        """A sanitized game run as another user cannot reach files in a private tree (a
        clone inside a folder of mode 0700): the sanitizers' suppressions are copied into
        the scratch folder, and their reports are written there and handed back to the
        folder the options named when the run stops."""
        env = dict(env)
        for name in SANITIZER_VARIABLES:
            if not env.get(name):
                continue
            options = []
            for option in env[name].split(":"):
                key, _, value = option.partition("=")
                if key == "suppressions" and value:
                    copy = os.path.join(self.scratch, name.lower() + ".supp")
                    shutil.copyfile(value, copy)
                    os.chmod(copy, 0o644)
                    option = "suppressions=" + copy
                elif key == "log_path" and value:
                    own = os.path.join(self.scratch, name.lower() + "-report")
                    self.handed_back.append((own, value))
                    option = "log_path=" + own
                options.append(option)
            env[name] = ":".join(options)
        return env

    def wait(self, what, timeout=120):
        return self.events.wait(what, alive=self.game, timeout=timeout)

    def wait_gone(self, what, timeout=120):
        """A line the game writes on its way out: waits while the game runs, and after its
        end takes the line if it was written before."""
        deadline = time.monotonic() + timeout
        while (self.game.poll() is None and not self.events.seen(what)
               and time.monotonic() < deadline):
            time.sleep(0.02)
        return self.events.wait(what, timeout=1)

    def press(self, key):
        press(self.env, self.events, key, alive=self.game)

    def lose_a_game(self):
        """From the title: an ENDLESS game lost by forced rises, its results to the end and
        back to the title, where the record update has run."""
        self.press("z")
        self.wait("play 0")
        for _ in range(300):
            if self.events.seen("results 1"):
                break
            self.press("x")
        self.wait("results 122")
        for stop in (123, 124):
            self.press("z")
            self.wait("results %d" % stop)
        self.press("z")
        self.wait(re.compile(r"^title \d"))

    def close(self, sig=signal.SIGTERM):
        """Ends the game by a closing signal; returns its status."""
        self.game.send_signal(sig)
        return self.game.wait(timeout=120)

    def lose_display(self):
        """Kills the X server under the running game."""
        self.xvfb.kill()
        self.xvfb.wait()

    def stop(self):
        if self.game is not None and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait()
        if self.game is not None:
            self.log.close()
        for own, named in self.handed_back:  # a report is written as PREFIX.<pid>
            folder = os.path.dirname(own)
            for entry in os.listdir(folder):
                if entry.startswith(os.path.basename(own) + "."):
                    suffix = entry[len(os.path.basename(own)):]
                    shutil.copyfile(os.path.join(folder, entry), named + suffix)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def said(self):
        with open(os.path.join(self.scratch, "game.log"), "rb") as f:
            return f.read().decode(errors="replace")
