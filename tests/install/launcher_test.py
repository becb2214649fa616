#!/usr/bin/env python3
"""The launcher that the installs and ./play.sh share (build/tirvan-launch is the one
./play.sh starts).

headless: copies of it beside a stand-in game, which writes down its folder, its data and
  its arguments and adds a line to save.dat: where the game directory and the settings go
  for each XDG_DATA_HOME, XDG_CONFIG_HOME and HOME; every path argument made absolute
  from the caller's folder; then ./play.sh itself (with stand-ins for cmake and the
  package installer) and an install sharing one game directory, each playing its own
  sound set, and the records and replays surviving rm -rf build.
window:   the real game started by build/tirvan-launch under Xvfb with a scratch HOME: it
  plays the sound set just built, and closing writes save.dat into $XDG_DATA_HOME/tirvan,
  not into build/; a damaged replay named relative to the caller's folder is found there.

Usage: launcher_test.py headless <build dir> <source dir>
       launcher_test.py window <build dir>
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

import installed
from game_events import press

# The stand-in game: --help names --settings when FAKE_SETTINGS is set; otherwise it
# writes its folder, where data/ leads and its arguments (NUL-separated) into
# $FAKE_REPORT, adds $FAKE_WHO to save.dat and records a replay, as the game would.
FAKE_GAME = r"""#!/bin/sh
case ${1-} in
  --help)
    echo 'Usage: tirvan [OPTION]...'
    [ -z "${FAKE_SETTINGS-}" ] || echo '      --settings FILE        keep the settings in FILE'
    exit 0 ;;
esac
{ pwd; printf '\0'; readlink -f data; printf '\0'; for a in "$@"; do printf '%s\0' "$a"; done
} > "$FAKE_REPORT"
echo "$FAKE_WHO" >> save.dat
mkdir -p replays && echo "$FAKE_WHO" > "replays/by-$FAKE_WHO.tvr"
"""

FIRST = "--how-to-play"  # what the launcher adds on a player's first start

# Stand-ins for cmake and tools/install-deps.sh that write down their arguments.
RECORDER = """#!/bin/sh
for a in "$@"; do printf '%s\\0' "$a"; done >> "$RECORD_TO"
printf '\\n' >> "$RECORD_TO"
"""


def write(path, text, mode=0o755):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


class Copy:
    """A copy of the game beside a launcher copied from build: folder holds the launcher
    (tirvan-launch), the stand-in game (tirvan) and a sound set data/ reached as
    share/tirvan/data, as in the build folder."""

    def __init__(self, build, folder, who):
        self.folder, self.who = folder, who
        os.makedirs(os.path.join(folder, "data"))
        write(os.path.join(folder, "data", "00.wav"), who, 0o644)
        os.makedirs(os.path.join(folder, "share", "tirvan"))
        os.symlink("../../data", os.path.join(folder, "share", "tirvan", "data"))
        shutil.copy(os.path.join(build, "tirvan-launch"), folder)
        write(os.path.join(folder, "tirvan"), FAKE_GAME)
        self.command = os.path.join(folder, "tirvan-launch")
        self.sounds = os.path.realpath(os.path.join(folder, "data"))


class Played:
    """What the stand-in game reported of one start."""

    def __init__(self, done, report):
        self.status, self.stderr = done.returncode, done.stderr
        self.folder = self.sounds = None
        self.args = []
        if os.path.exists(report):
            with open(report) as f:
                words = f.read().split("\0")
            os.remove(report)
            self.folder, self.sounds = words[0].rstrip("\n"), words[1].rstrip("\n")
            self.args = words[2:-1]


def start(command, env, cwd, who, settings=False):
    report = os.path.join(os.path.dirname(cwd), "report")
    env = dict(env, FAKE_REPORT=report, FAKE_WHO=who)
    if settings:
        env["FAKE_SETTINGS"] = "1"
    done = installed.run(command, env=env, cwd=cwd, timeout=60)
    return Played(done, report)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode) if os.path.isdir(path) else None


def marks(path):
    """What shows a change of a file or folder: its size and times, or None when missing."""
    if not os.path.lexists(path):
        return None
    s = os.lstat(path)
    return (s.st_size, s.st_mtime_ns, s.st_ctime_ns)


def clean_env(**values):
    env = {k: v for k, v in os.environ.items()
           if k not in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
    env.update({k: v for k, v in values.items() if v is not None})
    return env


def check_folders(c, build, tmp):
    """The game directory and the settings file for each value of the XDG variables."""
    game = Copy(build, os.path.join(tmp, "copy"), "copy")
    caller = os.path.join(tmp, "caller")
    os.makedirs(caller)
    for case, (data_home, config_home, settings, folder, settings_file) in enumerate([
            # XDG_DATA_HOME, XDG_CONFIG_HOME, the game keeps settings: its folder, its file
            ("x d g", "c o n f", True, "x d g/tirvan", "c o n f/tirvan/settings.ini"),
            (None, None, True, "H/.local/share/tirvan", "H/.config/tirvan/settings.ini"),
            ("relative", "relative", True, "H/.local/share/tirvan", "H/.config/tirvan/settings.ini"),
            ("x d g", "c o n f", False, "x d g/tirvan", None)]):
        base = os.path.join(tmp, "case%d" % case)
        home = os.path.join(base, "H")
        os.makedirs(home)
        where = lambda p: os.path.join(base, p) if p and not p.startswith("/") else p  # noqa
        env = clean_env(HOME=home,
                        XDG_DATA_HOME=where(data_home) if data_home != "relative" else data_home,
                        XDG_CONFIG_HOME=where(config_home) if config_home != "relative"
                        else config_home)
        what = "XDG_DATA_HOME=%s XDG_CONFIG_HOME=%s, settings %s" % (
            data_home, config_home, "kept" if settings else "unknown to the game")
        played = start([game.command], env, caller, "copy", settings)
        c.check("%s: the game runs in %s (mode 0700)" % (what, folder),
                played.status == 0 and played.folder == where(folder) and
                mode(where(folder)) == 0o700, "%s %s" % (played.folder, played.stderr))
        c.check("%s: data there leads to the sound set" % what, played.sounds == game.sounds)
        c.check("%s: save.dat is written there" % what,
                os.path.isfile(os.path.join(where(folder), "save.dat")))
        # The game directory is made now: a first start, which opens HOW TO PLAY.
        if settings_file:
            c.check("%s: the game is given --settings %s" % (what, settings_file),
                    played.args == [FIRST, "--settings", where(settings_file)] and
                    mode(os.path.dirname(where(settings_file))) == 0o700, repr(played.args))
        else:
            c.check("%s: no --settings and no settings folder" % what,
                    played.args == [FIRST] and not os.path.exists(where("c o n f")),
                    repr(played.args))

    # Without an absolute HOME and XDG_DATA_HOME there is no game directory: said, not run.
    played = start([game.command], clean_env(HOME="relative"), caller, "copy")
    c.check("without an absolute HOME or XDG_DATA_HOME the launcher says so and exits 1",
            played.status == 1 and played.folder is None and
            "neither XDG_DATA_HOME nor HOME is an absolute path" in played.stderr, played.stderr)
    # Without a folder for the settings the game still starts, keeping none.
    played = start([game.command], clean_env(XDG_DATA_HOME=os.path.join(tmp, "no home")),
                   caller, "copy", settings=True)
    c.check("without a folder for the settings the game starts without --settings",
            played.status == 0 and played.args == [FIRST] and
            "the settings are not kept" in played.stderr, played.stderr)


def check_arguments(c, build, tmp):
    """Every path on the command line is read from the caller's folder."""
    game = Copy(build, os.path.join(tmp, "copy"), "copy")
    caller = os.path.join(tmp, "the caller")
    os.makedirs(caller)
    env = clean_env(HOME=os.path.join(tmp, "home"))
    at = lambda name: os.path.join(caller, name)  # noqa: E731
    firsts = [start([game.command], env, caller, "copy").args for _ in range(2)]
    c.check("the first start opens HOW TO PLAY, the next does not",
            firsts == [[FIRST], []], repr(firsts))
    for args, given in [
            (["--replay", "x.tvr"], ["--replay", at("x.tvr")]),
            (["--replay=x.tvr"], ["--replay=" + at("x.tvr")]),
            (["x.tvr"], [at("x.tvr")]),
            (["sub/a b.tvr"], [at("sub/a b.tvr")]),
            (["../up.tvr"], [at("../up.tvr")]),
            (["/abs/x.tvr", "--replay", "/abs/y.tvr"], ["/abs/x.tvr", "--replay", "/abs/y.tvr"]),
            (["--scale", "2", "x.tvr"], ["--scale", "2", at("x.tvr")]),
            (["--scale=2", "--fullscreen"], ["--scale=2", "--fullscreen"]),
            (["--language", "de", "--replay", "x.tvr"], ["--language", "de", "--replay",
                                                         at("x.tvr")]),
            (["--fullscreen", "x.tvr", "y.tvr"], ["--fullscreen", at("x.tvr"), at("y.tvr")]),
            (["--replay="], ["--replay="]),
            ([""], [""])]:
        played = start([game.command] + args, env, caller, "copy")
        c.check("%r reaches the game as %r" % (args, given),
                played.status == 0 and played.args == given, repr(played.args))
    for args, given in [(["--settings", "mine.ini"], ["--settings", at("mine.ini")]),
                        (["--settings=mine.ini", "x.tvr"],
                         ["--settings=" + at("mine.ini"), at("x.tvr")])]:
        played = start([game.command] + args, env, caller, "copy", settings=True)
        c.check("%r: the player's settings file, no other" % args,
                played.status == 0 and played.args == given, repr(played.args))


def check_play_sh(c, build, source, tmp):
    """./play.sh and an install share one game directory; each plays its own sound set,
    and nothing of the player's is lost when build/ goes."""
    clone = os.path.join(tmp, "clone")
    os.makedirs(os.path.join(clone, "tools"))
    shutil.copy(os.path.join(source, "play.sh"), clone)
    write(os.path.join(clone, "tools", "install-deps.sh"), RECORDER)
    write(os.path.join(tmp, "bin", "cmake"), RECORDER)
    records = os.path.join(tmp, "commands")
    home = os.path.join(tmp, "home")
    gamedir = os.path.join(home, ".local", "share", "tirvan")
    env = clean_env(HOME=home, PATH=os.path.join(tmp, "bin") + os.pathsep + os.environ["PATH"],
                    RECORD_TO=records)
    caller = os.path.join(tmp, "caller")
    os.makedirs(caller)
    install = Copy(build, os.path.join(tmp, "install"), "install")

    def play_sh(who):
        if os.path.exists(records):
            os.remove(records)
        played = start([os.path.join(clone, "play.sh"), "--replay", "mine.tvr"], env, caller,
                       who)
        with open(records) as f:
            commands = [line.split("\0")[:-1] for line in f.read().splitlines()]
        return played, commands

    def save_lines():
        with open(os.path.join(gamedir, "save.dat")) as f:
            return f.read().split()

    build_copy = Copy(build, os.path.join(clone, "build"), "build")
    played, commands = play_sh("build")
    out = os.path.join(clone, "build")
    c.check("./play.sh installs what building needs, configures build/ and builds the game "
            "and its sounds",
            len(commands) == 3 and commands[0] == ["tools/deps-build.txt"] and
            commands[1][:4] == ["-S", clone, "-B", out] and
            commands[2][:2] == ["--build", out] and
            commands[2][-3:] == ["--target", "tirvan", "tirvan_sounds"], repr(commands))
    c.check("./play.sh runs the game in the player's game directory, with the build's sounds",
            played.status == 0 and played.folder == gamedir and
            played.sounds == build_copy.sounds, "%s %s %s" % (played.folder, played.sounds,
                                                               played.stderr))
    c.check("./play.sh --replay mine.tvr reaches the game as the caller's file, on a first "
            "start", played.args == [FIRST, "--replay", os.path.join(caller, "mine.tvr")],
            repr(played.args))

    played = start([install.command], env, caller, "install")
    c.check("the install, started next, plays its own sound set in the same directory, "
            "which is no first start", played.folder == gamedir and
            played.sounds == install.sounds and played.args == [] and
            save_lines() == ["build", "install"], "%s %r" % (played.sounds, played.args))

    shutil.rmtree(out)
    c.check("rm -rf build leaves the records and the replays",
            save_lines() == ["build", "install"] and
            sorted(os.listdir(os.path.join(gamedir, "replays"))) ==
            ["by-build.tvr", "by-install.tvr"])
    build_copy = Copy(build, out, "build")
    played, _ = play_sh("rebuilt")
    c.check("a new build's ./play.sh finds them and plays its own sounds again",
            played.status == 0 and played.sounds == build_copy.sounds and
            played.args == ["--replay", os.path.join(caller, "mine.tvr")] and
            save_lines() == ["build", "install", "rebuilt"], played.stderr)


def headless(build, source):
    c = installed.Checks()
    tmp = tempfile.mkdtemp(prefix="tirvan-launcher-")
    try:
        for i, check in enumerate([check_folders, check_arguments]):
            os.makedirs(os.path.join(tmp, str(i)))
            check(c, build, os.path.join(tmp, str(i)))
        os.makedirs(os.path.join(tmp, "play"))
        check_play_sh(c, build, source, os.path.join(tmp, "play"))
        return c.finish()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def window(build):
    """The real game through build/tirvan-launch, as ./play.sh starts it."""
    c = installed.Checks()
    tmp = tempfile.mkdtemp(prefix="tirvan-launcher-")
    x = installed.Xvfb()
    try:
        home = os.path.join(tmp, "home")
        data_home = os.path.join(tmp, "data home")
        gamedir = os.path.join(data_home, "tirvan")
        os.makedirs(home)
        os.makedirs(gamedir, mode=0o700)  # a player's game directory, so no first start
        device = os.path.join(tmp, "device.raw")
        base = {k: v for k, v in os.environ.items()
                if k not in ("WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
        env = dict(base, DISPLAY=x.display, HOME=home, XDG_DATA_HOME=data_home,
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=device)
        records_here = [os.path.join(build, "save.dat"), os.path.join(build, "replays")]
        before = [marks(p) for p in records_here]
        game = installed.Run([os.path.join(build, "tirvan-launch")], env, tmp, "play")
        try:
            if game.reached("title 0"):
                press(game.env, game.events, "z", alive=game.proc)  # ENDLESS: the first track
                game.wait("play 0")
            start = installed.device_frames(device)
            installed.wait_for(lambda: installed.device_frames(device) >
                               start + installed.RATE * 3 // 2)
            c.check("the game plays the music of the sound set just built",
                    installed.loud_frames(device, start + installed.RATE // 2) >
                    installed.RATE // 2)
        finally:
            status = game.close()
        c.check("the game leaves when closed, with status 0, having saved",
                status == 0 and game.events.seen("saved 1"), game.log())
        save = os.path.join(gamedir, "save.dat")
        c.check("save.dat is in $XDG_DATA_HOME/tirvan, 40 bytes",
                os.path.isfile(save) and os.path.getsize(save) == 40)
        c.check("no save.dat or replay was written into build/",
                [marks(p) for p in records_here] == before)
        c.check("data in the game directory leads to build/data",
                os.path.realpath(os.path.join(gamedir, "data")) ==
                os.path.realpath(os.path.join(build, "data")))

        caller = os.path.join(tmp, "caller")
        os.makedirs(caller)
        with open(os.path.join(caller, "x.tvr"), "wb") as f:
            f.write(b"TIRVANRP\x01\x00\x00\x00" + bytes(200))  # format 1, too long
        done = installed.run([os.path.join(build, "tirvan-launch"), "--replay", "x.tvr"],
                             env=dict(base, DISPLAY=x.display, HOME=home), cwd=caller,
                             timeout=60)
        c.check("--replay x.tvr finds the caller's file",
                done.returncode == 1 and
                done.stderr.strip().endswith(os.path.join(caller, "x.tvr") + " is damaged"),
                done.stderr)
        return c.finish()
    finally:
        x.stop()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1] == "headless":
        sys.exit(headless(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])))
    sys.exit(window(os.path.abspath(sys.argv[2])))
