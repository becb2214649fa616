"""What an installed TIRVAN must look like and do, checked the same way for a CMake install
into a prefix and for the Debian package unpacked into a scratch root: the files and their
formats, the desktop entry and the metainfo through their validators, the replay files'
MIME type through xdg-mime on the installed tree, then the installed command played under
its own Xvfb (the window and its icon, the per-player game directory, the music heard
through SDL's disk driver, the records written when the game closes, a replay opened as
the desktop entry opens a file).
"""
import gzip
import os
import shlex
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from game_events import GameEvents, press  # noqa: E402

APP_ID = "io.github.tirvan.tirvan"
SOUNDS = ["00.wav", "01.wav", "02.wav", "03.wav", "03_2.wav", "03_3.wav", "04.wav", "05.wav",
          "06.wav", "07.wav", "08.wav", "09.wav", "bgm1.wma", "bgm2.wma"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
ICON_MASTER = 61  # the icon picture's own size, pixels: the SVG's grid
RATE = 44100      # the disk driver's frames per second (16-bit stereo)
SKIP = 77         # the exit status ctest reads as "skipped"
REPLAY_TYPE = "application/x-tirvan-replay"
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "corpus")
REPLAY = os.path.join(CORPUS, "speed-attack-game-over.tvr")


class Checks:
    """Named checks, each printed; the run fails when any did."""

    def __init__(self):
        self.failures = 0

    def check(self, what, ok, detail=""):
        print(("ok: " if ok else "FAIL: ") + what + ("" if ok or not detail else "\n  " + detail))
        if not ok:
            self.failures += 1
        return ok

    def finish(self):
        if self.failures:
            print("%d check(s) failed" % self.failures)
            return 1
        print("all checks passed")
        return 0


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


class Layout:
    """Where one install put things: root is the tree the validators see, share its data
    folder, command what a player types, game the binary, sounds the sound set, readme the
    README in the documentation folder (gzipped when its name ends in .gz)."""

    def __init__(self, root, share, command, game, sounds, exec_value, man, readme):
        self.root, self.share, self.command, self.game = root, share, command, game
        self.sounds, self.exec_value, self.man, self.readme = sounds, exec_value, man, readme


def check_files(c, layout, icongen=None, tiles=None):
    """The installed files: programs, sounds, desktop entry, metainfo, icons, manual page."""
    L = layout
    c.check("the command %s is an executable sh script" % L.command,
            os.access(L.command, os.X_OK) and run(["sh", "-n", L.command]).returncode == 0)
    with open(L.game, "rb") as f:
        elf = f.read(4) == b"\x7fELF"
    c.check("the game %s is an executable program" % L.game, elf and os.access(L.game, os.X_OK))
    for name in SOUNDS:
        path = os.path.join(L.sounds, name)
        c.check("the sound set has %s" % name, os.path.isfile(path) and os.path.getsize(path) > 0)

    desktop = os.path.join(L.share, "applications", APP_ID + ".desktop")
    c.check("the desktop entry is %s" % desktop, os.path.isfile(desktop))
    v = run(["desktop-file-validate", desktop])
    c.check("desktop-file-validate reports nothing", v.returncode == 0 and not v.stdout.strip(),
            v.stdout + v.stderr)
    keys = {}
    with open(desktop, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                k, _, value = line.rstrip("\n").partition("=")
                keys[k] = value
    c.check("the entry starts %s by its absolute path, with a file" % L.exec_value,
            keys.get("Exec") == L.exec_value + " %f", "Exec=%s" % keys.get("Exec"))
    c.check("the entry opens replay files", keys.get("MimeType") == REPLAY_TYPE + ";",
            "MimeType=%s" % keys.get("MimeType"))
    c.check("the entry's icon is the application id", keys.get("Icon") == APP_ID)
    c.check("the entry matches the window class tirvan", keys.get("StartupWMClass") == "tirvan")

    metainfo = os.path.join(L.share, "metainfo", APP_ID + ".metainfo.xml")
    with open(metainfo, encoding="utf-8") as f:
        meta = f.read()
    for what, text in [("the id", "<id>%s</id>" % APP_ID),
                       ("the MIT licence", "<project_license>MIT</project_license>"),
                       ("the desktop entry", '<launchable type="desktop-id">%s.desktop' % APP_ID),
                       ("a default screenshot", '<screenshot type="default">'),
                       ("a dated release", '<release version="1.0" date="2026-12-18">'),
                       ("the developer", "<developer_name>"),
                       ("the project URL", '<url type="homepage">https://'),
                       ("a content rating", '<content_rating type="oars-1.1"')]:
        c.check("the metainfo has %s" % what, text in meta)
    v = run(["appstreamcli", "validate-tree", "--pedantic", "--no-net", L.root])
    said = [line for line in (v.stdout + v.stderr).splitlines()
            if line.strip() and "Validation was successful" not in line]
    c.check("appstreamcli validate-tree --pedantic reports nothing",
            v.returncode == 0 and not said, "\n".join(said))

    icons = os.path.join(L.share, "icons", "hicolor")
    for size in ICON_SIZES:
        png = os.path.join(icons, "%dx%d" % (size, size), "apps", APP_ID + ".png")
        info = run(["identify", "-format", "%m %w %h", png]).stdout if os.path.isfile(png) else ""
        c.check("the %d-pixel icon is a PNG of that size" % size,
                info == "PNG %d %d" % (size, size), info)
        # Stored without compression the RGBA rows alone take 4 * size * size bytes.
        if size >= 64 and os.path.isfile(png):
            c.check("the %d-pixel icon is compressed (%d bytes)" % (size, os.path.getsize(png)),
                    os.path.getsize(png) * 2 < 4 * size * size)
    colours = run(["identify", "-format", "%k",
                   os.path.join(icons, "64x64", "apps", APP_ID + ".png")]).stdout
    c.check("the 64-pixel icon is a picture, not a flat square (%s colours)" % colours,
            colours.isdigit() and int(colours) >= 10)
    svg = os.path.join(icons, "scalable", "apps", APP_ID + ".svg")
    c.check("a scalable icon is installed", os.path.isfile(svg))
    if icongen and tiles:
        # At its own grid the SVG is exactly the icon picture the PNGs are scaled from.
        tmp = os.path.join(os.path.dirname(L.root), "icon-master")
        made = run([icongen, tiles, tmp, "master", str(ICON_MASTER)])
        drawn = os.path.join(tmp, "svg.png")
        rendered = run(["rsvg-convert", "-w", str(ICON_MASTER), "-h", str(ICON_MASTER), svg,
                        "-o", drawn])
        diff = run(["compare", "-metric", "AE", drawn,
                    os.path.join(tmp, "%dx%d" % (ICON_MASTER, ICON_MASTER), "apps", "master.png"),
                    "null:"]) if made.returncode == 0 and rendered.returncode == 0 else None
        c.check("the SVG draws the icon picture pixel for pixel",
                diff is not None and diff.stderr.strip() == "0",
                made.stderr + rendered.stderr + (diff.stderr if diff else ""))

    for code in ("en", "ja"):
        mo = os.path.join(L.share, "locale", code, "LC_MESSAGES", "tirvan.mo")
        c.check("the %s catalogue is installed as %s" % (code, mo), os.path.isfile(mo))
    c.check("the desktop entry's comment is also in Japanese", "Comment[ja]" in keys)
    c.check("the metainfo's summary is also in Japanese", '<summary xml:lang="ja">' in meta)

    c.check("the manual page is %s" % L.man, os.path.isfile(L.man))
    warnings = run(["man", "--warnings", "-l", L.man]).stderr.strip()
    c.check("the manual page formats without warnings", not warnings, warnings)
    page = run(["man", "-l", L.man], env=dict(os.environ, MANWIDTH="80")).stdout
    for section in ["OPTIONS", "FILES", "SEE ALSO"]:
        c.check("the manual page has %s" % section, "\n" + section + "\n" in page)
    c.check("the manual page lists --help and --version", "--help" in page and "--version" in page)
    c.check("the manual page lists --verify and --export",
            "--verify" in page and "--export" in page)
    check_mime(c, L)


def check_mime(c, layout):
    """The installed shared-mime-info package, compiled into a copy of the tree's mime
    folder by update-mime-database, then asked through xdg-mime with XDG_DATA_DIRS on that
    tree alone: a replay is known by its extension and, without one, by its magic bytes, and
    the installed desktop entry is what opens it."""
    L = layout
    package = os.path.join(L.share, "mime", "packages", APP_ID + ".xml")
    if not c.check("the MIME package is %s" % package, os.path.isfile(package)):
        return
    tree = os.path.join(os.path.dirname(L.root), "mime-tree")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(os.path.join(tree, "share", "mime", "packages"))
    shutil.copy(package, os.path.join(tree, "share", "mime", "packages"))
    shutil.copytree(os.path.join(L.share, "applications"), os.path.join(tree, "share", "applications"))
    made = run(["update-mime-database", os.path.join(tree, "share", "mime")])
    c.check("update-mime-database takes the package", made.returncode == 0, made.stderr)
    home = os.path.join(tree, "home")
    os.makedirs(home)
    # GNOME's answer comes from GIO, which reads the shared MIME database, magic included.
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(XDG_DATA_DIRS=os.path.join(tree, "share"), XDG_DATA_HOME=home,
               XDG_CONFIG_HOME=home, XDG_CURRENT_DESKTOP="GNOME", HOME=home)
    files = os.path.join(tree, "files")
    os.makedirs(files)
    with open(REPLAY, "rb") as f:
        replay = f.read()
    cases = [("game.tvr", replay, REPLAY_TYPE), ("no extension", replay, REPLAY_TYPE),
             ("notes.txt", b"plain words\n", "text/plain")]
    for name, data, want in cases:
        path = os.path.join(files, name)
        with open(path, "wb") as f:
            f.write(data)
        got = run(["xdg-mime", "query", "filetype", path], env=env).stdout.strip()
        c.check("xdg-mime calls %r %s" % (name, want), got == want, got)
    got = run(["xdg-mime", "query", "default", REPLAY_TYPE], env=env).stdout.strip()
    c.check("xdg-mime opens a replay with the installed entry", got == APP_ID + ".desktop", got)

    readme = ""
    if os.path.isfile(L.readme):
        with (gzip.open if L.readme.endswith(".gz") else open)(L.readme, "rt",
                                                               encoding="utf-8") as f:
            readme = f.read()
    c.check("the README is %s" % L.readme, readme.startswith("# TIRVAN\n"))
    for section in ["## Play it", "## Keys and controllers", "### Where records live"]:
        c.check("the README has %s" % section, "\n%s\n" % section in readme)


class Xvfb:
    """An X server of its own on a free display."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            self.display = ":" + r.readline().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Run:
    """One start of the installed command with its own events file and log."""

    def __init__(self, args, env, folder, name):
        self.events = GameEvents(os.path.join(folder, name + ".events"))
        self.log_path = os.path.join(folder, name + ".log")
        self.env = self.events.env(env)
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(args, env=self.env, stdout=log, stderr=subprocess.STDOUT)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait(self, what, timeout=120):
        return self.events.wait(what, timeout=timeout, alive=self.proc)

    def reached(self, what):
        """Whether the game reported what (waiting for it); a failed wait is printed."""
        try:
            self.wait(what)
            return True
        except AssertionError as e:
            print("  " + str(e) + "\n  " + self.log().replace("\n", "\n  "))
            return False

    def close(self):
        """Ends the game as a session ending does; its exit status."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()


def game_window(env):
    found = run(["xdotool", "search", "--onlyvisible", "--class", "^tirvan$"],
                env=env).stdout.split()
    return found[0] if found else None


def device_frames(path):
    return os.path.getsize(path) // 4 if os.path.exists(path) else 0


def loud_frames(path, start, threshold=64):
    with open(path, "rb") as f:
        f.seek(4 * start)
        raw = f.read()
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])
    return sum(1 for i in range(0, len(samples), 2)
               if abs(samples[i]) > threshold or abs(samples[i + 1]) > threshold)


def wait_for(what, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end and not what():
        time.sleep(0.05)
    return what()


def check_play(c, layout, tmp):
    """The installed command under Xvfb: everything a first player meets, then the cases of
    an existing game directory."""
    L = layout
    sounds = os.path.realpath(L.sounds)
    x = Xvfb()
    base = {k: v for k, v in os.environ.items()
            if k not in ("WAYLAND_DISPLAY", "XDG_DATA_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    base.update(DISPLAY=x.display, SDL_AUDIODRIVER="dummy", LANG="C")
    try:
        # The first start: a fresh home, a data folder with a space in its path, heard.
        home = os.path.join(tmp, "home")
        data_home = os.path.join(tmp, "x d g")
        gamedir = os.path.join(data_home, "tirvan")
        os.makedirs(home)
        device = os.path.join(tmp, "device.raw")
        env = dict(base, HOME=home, XDG_DATA_HOME=data_home, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=device)
        game = Run([L.command], env, tmp, "first")
        try:
            # The first start opens HOW TO PLAY, in the Japanese of the C locale, found in
            # the install's own catalogues; Escape goes to the title.
            lessons = game.reached("howtoplay 0 0")
            c.check("the first start opens HOW TO PLAY", lessons, game.log())
            c.check("the installed catalogues are found", "language ja" in game.events.lines,
                    game.log())
            if lessons:
                press(game.env, game.events, "Escape", alive=game.proc)
            started = game.reached("title 0")
            window = game_window(game.env) if started else None
            c.check("the installed command opens the tirvan window", window is not None, game.log())
            if window:
                info = run(["xwininfo", "-id", window], env=game.env).stdout
                size = [line.split()[-1] for line in info.splitlines()
                        if line.strip().startswith(("Width:", "Height:"))]
                c.check("the client area is 360x480 (got %s)" % "x".join(size),
                        size == ["360", "480"])
                icon = run(["xprop", "-id", window, "_NET_WM_ICON"], env=game.env).stdout
                c.check("the window carries its own 64-pixel icon", "Icon (64 x 64)" in icon,
                        icon[:200])
            mode = stat.S_IMODE(os.stat(gamedir).st_mode) if os.path.isdir(gamedir) else None
            c.check("the game directory was made for the player alone (mode %s)" %
                    (oct(mode) if mode is not None else "none"), mode == 0o700)
            link = os.path.join(gamedir, "data")
            c.check("data in it links to the installed sound set",
                    os.path.islink(link) and os.path.realpath(link) == sounds)
            if started:
                press(game.env, game.events, "z", alive=game.proc)  # ENDLESS: the first track
                game.wait("play 0")
            start = device_frames(device)
            wait_for(lambda: device_frames(device) > start + RATE * 3 // 2)
            c.check("the game's music is heard", loud_frames(device, start + RATE // 2) > RATE // 2)
        finally:
            status = game.close()
        c.check("the game leaves when closed, with status 0", status == 0, game.log())
        c.check("closing wrote the records", game.events.seen("saved 1"))
        save = os.path.join(gamedir, "save.dat")
        c.check("save.dat in the game directory is 40 bytes",
                os.path.isfile(save) and os.path.getsize(save) == 40)
        c.check("no save.dat anywhere else", not os.path.exists(os.path.join(home, "save.dat")) and
                not os.path.exists(os.path.join(os.path.dirname(L.game), "save.dat")))

        # A link left by an install that is gone is renewed; the records stay.
        with open(save, "rb") as f:
            records = f.read()
        os.remove(os.path.join(gamedir, "data"))
        os.symlink(os.path.join(tmp, "old prefix", "share", "tirvan", "data"),
                   os.path.join(gamedir, "data"))
        game = Run([L.command], dict(base, HOME=home, XDG_DATA_HOME=data_home), tmp, "stale")
        c.check("a link to an install that is gone is renewed", game.reached("ready") and
                os.path.realpath(os.path.join(gamedir, "data")) == sounds)
        c.check("a later start opens the title, not HOW TO PLAY",
                game.reached("title 0") and "howtoplay 0 0" not in game.events.lines, game.log())
        game.close()
        game = Run([L.command, "--how-to-play"], dict(base, HOME=home, XDG_DATA_HOME=data_home),
                   tmp, "asked")
        c.check("--how-to-play opens HOW TO PLAY on any start", game.reached("howtoplay 0 0"),
                game.log())
        game.close()
        with open(save, "rb") as f:
            c.check("the records survive a second run", f.read() == records)

        # Without XDG_DATA_HOME the game directory is ~/.local/share/tirvan; a data folder
        # the player put there is kept and used.
        own = os.path.join(home, ".local", "share", "tirvan", "data")
        os.makedirs(own)
        for name in SOUNDS:
            shutil.copy(os.path.join(L.sounds, name), own)
        with open(os.path.join(own, "mine"), "w") as f:
            f.write("mine\n")
        game = Run([L.command], dict(base, HOME=home), tmp, "own")
        started = game.reached("ready")
        game.close()
        aside = [n for n in os.listdir(os.path.dirname(own)) if n.startswith("data.")]
        c.check("the player's own data folder is kept and used", started and
                os.path.isdir(own) and not os.path.islink(own) and not aside and
                os.path.isfile(os.path.join(own, "mine")))
        c.check("closing wrote ~/.local/share/tirvan/save.dat",
                os.path.isfile(os.path.join(os.path.dirname(own), "save.dat")))
        c.check("the settings' folder ~/.config/tirvan is made, the player's alone",
                os.path.isdir(os.path.join(home, ".config", "tirvan")) and
                os.stat(os.path.join(home, ".config", "tirvan")).st_mode & 0o077 == 0)

        # A link to the command (a packager's or a player's) still finds the game.
        links = os.path.join(tmp, "links")
        os.makedirs(links)
        os.symlink(L.command, os.path.join(links, "tirvan"))
        game = Run([os.path.join(links, "tirvan")],
                   dict(base, HOME=home, XDG_DATA_HOME=os.path.join(tmp, "linked")), tmp, "linked")
        c.check("a link to the command finds the installed game", game.reached("ready"))
        game.close()

        # Help and version: answered at once, nothing made, no window.
        fresh = os.path.join(tmp, "fresh home")
        os.makedirs(fresh)
        for option, text in [("--help", "Usage: tirvan"), ("--version", "tirvan 1.0")]:
            done = run([L.command, option], env=dict(base, HOME=fresh), timeout=60)
            c.check("%s %s prints and exits 0" % (os.path.basename(L.command), option),
                    done.returncode == 0 and done.stdout.startswith(text),
                    done.stdout + done.stderr)
        c.check("help and version make no game directory", os.listdir(fresh) == [])

        # A replay named relative to the caller's folder is found there, though the game
        # runs in its own directory: this one is damaged, and says so by that name.
        caller = os.path.join(tmp, "caller")
        os.makedirs(caller)
        with open(os.path.join(caller, "x.tvr"), "wb") as f:
            f.write(b"TIRVANRP\x01\x00\x00\x00" + bytes(200))  # format 1, too long
        for words in (["--replay", "x.tvr"], ["--replay=x.tvr"]):
            done = run([L.command] + words, env=dict(base, HOME=home), cwd=caller, timeout=60)
            c.check("%s finds the caller's file" % " ".join(words),
                    done.returncode == 1 and
                    done.stderr.strip().endswith(os.path.join(caller, "x.tvr") + " is damaged"),
                    done.stderr)

        # A replay opened from the file manager: the entry's Exec with %f as the file's path
        # (its program is the installed command, which a scratch root holds elsewhere).
        opened = os.path.join(tmp, "a folder", "shared game.tvr")
        os.makedirs(os.path.dirname(opened))
        shutil.copy(REPLAY, opened)
        desktop = os.path.join(L.share, "applications", APP_ID + ".desktop")
        with open(desktop, encoding="utf-8") as f:
            exec_line = [line.rstrip("\n")[5:] for line in f if line.startswith("Exec=")][0]
        argv = [L.command] + [opened if word == "%f" else word
                              for word in shlex.split(exec_line)[1:]]
        game = Run(argv, dict(base, HOME=home), tmp, "opened")
        c.check("a replay opened through the desktop entry is played back",
                game.reached("replay 1") and game.reached("play 4"))
        game.close()
    finally:
        x.stop()
