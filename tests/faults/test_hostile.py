# The real game (under its own Xvfb, driven through its test event channel) in a hostile
# environment. Usage: test_hostile.py CASE GAME DATA
#   display_lost    the X server is killed during a game that has changed the records: the
#                   closing step runs, the records are saved (the game under way ended as
#                   Escape would, its replay written), the game ends with status 0
#   odd_save_files  save.dat a FIFO (the start does not hang; nothing is saved), a link
#                   (the records go to the file it names; the link stays), a file without
#                   write permission (left as it was)
#   read_only_folder  a folder the player may not add files to, holding a save.dat they may
#                   write: the records are written in place (as nobody when run as root)
#   changing_sounds data/00.wav and data/bgm1.wma change channels and rate mid-stream: the
#                   game starts, the effect and the music play, through several seams
#   worst_data      every file of data/ hostile: the game starts, plays, saves (the figures
#                   are printed here and measured by tools/hostile_data.py)
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from game_run import PLAIN_USER, GameRun, read_status  # noqa: E402
import hostile_sounds  # noqa: E402

SKIP = 77
CLEARED = 1 << 24
# The ENDLESS word with bits 25..31 set: any ENDLESS game's record update drops them, so a
# save after such a game differs from the file the run started with.
HIGH_BITS = [0x7E000000 | CLEARED | 31337] + [0] * 8
AFTER_A_GAME = [CLEARED | 31337] + [0] * 8


def save_bytes(words):
    total = sum(w & 0xFFFFFFFF for w in words) & 0xFFFFFFFF
    signed = total - (1 << 32) if total >= 1 << 31 else total
    check = abs(signed) % 256 * (-1 if signed < 0 else 1)
    return b"".join((w & 0xFFFFFFFF).to_bytes(4, "little") for w in words) + \
        (check & 0xFFFFFFFF).to_bytes(4, "little")


def words_of(data):
    return list(struct.unpack("<9I", data[:36]))


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        sys.exit(1)


class Folder:
    """A game folder of the test's own with data/ linked in, readable by every user."""

    def __init__(self, data):
        self.root = tempfile.mkdtemp(prefix="tirvan-hostile-")
        os.chmod(self.root, 0o755)
        self.path = os.path.join(self.root, "game")
        os.mkdir(self.path)
        os.symlink(os.path.abspath(data), os.path.join(self.path, "data"))

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data, mode=0o644):
        with open(self.file(name), "wb") as f:
            f.write(data)
        os.chmod(self.file(name), mode)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def listing(self):
        return sorted(os.listdir(self.path))

    def remove(self):
        for top, dirs, _ in os.walk(self.root):
            for d in dirs:
                if not os.path.islink(os.path.join(top, d)):  # data/ is not ours to change
                    os.chmod(os.path.join(top, d), 0o755)
        shutil.rmtree(self.root, ignore_errors=True)


def run_game(game, folder, body, audio="dummy", env=None, as_user=None):
    """Starts the game in folder, waits for its title, runs body(run), always cleans up."""
    run = GameRun(game, folder, audio=audio, env=env).start_x()
    try:
        run.launch(as_user=as_user)
        run.wait("ready")
        run.wait("title 0")
        return body(run)
    finally:
        run.stop()


def closed_with(run, saved):
    status = run.close()
    line = run.wait_gone("saved ")
    check(status == 0, "the game ends with status 0 (got %s)" % status)
    check(line == "saved %d" % saved, "it reports '%s' (got '%s')" % ("saved %d" % saved, line))


# --- the display going away ----------------------------------------------------------
def display_lost(game, data):
    folder = Folder(data)
    try:
        folder.write("save.dat", save_bytes(HIGH_BITS))

        def body(run):
            run.lose_a_game()      # the record update has dropped the high bits
            run.press("z")
            run.wait("play 0")     # and a new game is under way
            run.lose_display()
            run.wait_gone("closing")
            saved = run.wait_gone("saved ")
            status = run.game.wait(timeout=60)
            check(status == 0, "a lost display ends the game with status 0 (got %s)" % status)
            check(saved == "saved 1", "the closing step saved the records (%s)" % saved)

        run_game(game, folder.path, body)
        check(folder.read("save.dat") == save_bytes(AFTER_A_GAME),
              "save.dat holds the records as the session left them")
        listed = sorted(n for n in os.listdir(folder.file("replays")) if n.startswith("last-"))
        check(listed == ["last-00.tvr", "last-01.tvr"],
              "the game under way when the display went has its replay too (%s)" % listed)
    finally:
        folder.remove()


# --- save.dat of odd kinds -----------------------------------------------------------
def odd_save_files(game, data):
    old = save_bytes(HIGH_BITS) + b"more than forty bytes"
    # A FIFO: opened without blocking and taken for no file; the closing step leaves it.
    folder = Folder(data)
    try:
        os.mkfifo(folder.file("save.dat"))
        run_game(game, folder.path, lambda run: closed_with(run, 0))
        check(stat.S_ISFIFO(os.lstat(folder.file("save.dat")).st_mode), "save.dat is still a FIFO")
    finally:
        folder.remove()
    # A link into another folder: the file it names gets the 40 bytes, the link stays.
    folder = Folder(data)
    try:
        os.mkdir(folder.file("records"))
        folder.write("records/real.dat", old)
        os.symlink("records/real.dat", folder.file("save.dat"))
        run_game(game, folder.path, lambda run: closed_with(run, 1))
        check(os.readlink(folder.file("save.dat")) == "records/real.dat", "the link stays a link")
        check(folder.read("records/real.dat") == old[:40], "the records went to the file it names")
        check(os.listdir(folder.file("records")) == ["real.dat"], "no temporary file is left")
    finally:
        folder.remove()
    # No write permission: nothing is saved, the file stays as it was (also for root).
    folder = Folder(data)
    try:
        folder.write("save.dat", old, mode=0o444)
        before = folder.listing()
        run_game(game, folder.path, lambda run: closed_with(run, 0))
        check(folder.read("save.dat") == old, "save.dat is left as it was")
        check(stat.S_IMODE(os.lstat(folder.file("save.dat")).st_mode) == 0o444, "with its mode")
        check(folder.listing() == before, "and nothing else is left in the folder")
    finally:
        folder.remove()


def read_only_folder(game, data):
    """The folder takes no new file, save.dat may be written: the bytes go in place."""
    folder = Folder(data)
    try:
        folder.write("save.dat", save_bytes(HIGH_BITS) + b"more than forty bytes", mode=0o664)
        as_user = None
        if os.geteuid() == 0:  # root adds files anywhere: the player is someone else
            as_user = PLAIN_USER
            os.chown(folder.file("save.dat"), PLAIN_USER, PLAIN_USER)
        os.chmod(folder.path, 0o555)
        before = folder.listing()
        inode = os.lstat(folder.file("save.dat")).st_ino

        def body(run):
            run.lose_a_game()
            closed_with(run, 1)

        run_game(game, folder.path, body, as_user=as_user)
        check(folder.read("save.dat") == save_bytes(AFTER_A_GAME), "the new records are in save.dat")
        check(os.lstat(folder.file("save.dat")).st_ino == inode, "written in place: the same file")
        check(folder.listing() == before, "and nothing else is left in the folder")
    finally:
        folder.remove()


# --- sound files from elsewhere ------------------------------------------------------
def loud_frames(path, start=0):
    """Frames of 16-bit stereo device output from start on with a sample away from zero."""
    with open(path, "rb") as f:
        f.seek(4 * start)
        raw = f.read()
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])
    return sum(1 for i in range(0, len(samples), 2) if abs(samples[i]) > 64 or abs(samples[i + 1]) > 64)


def sound_folder(data, changes):
    """A copy of the game's sound set with some files replaced by hostile ones."""
    own = tempfile.mkdtemp(prefix="tirvan-sounds-")
    os.chmod(own, 0o755)
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), own)
    changes(own)
    return own


def changing_sounds(game, data):
    def changes(own):
        work = tempfile.mkdtemp(prefix="tirvan-parts-")
        try:
            hostile_sounds.chained(os.path.join(own, "00.wav"), work,
                                   ["-c:a", "libvorbis", "-f", "ogg"], 22050, 1, 1)
            hostile_sounds.chained(os.path.join(own, "bgm1.wma"), work,
                                   ["-c:a", "libmp3lame", "-f", "mp3"], 22050, 1, 1)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    sounds = sound_folder(data, changes)
    folder = Folder(sounds)
    device = os.path.join(folder.root, "device.raw")
    try:
        def body(run):
            run.press("z")
            run.wait("play 0")      # ENDLESS: the first track, two seconds a pass
            start = os.path.getsize(device) // 4
            run.press("Left")       # the cursor moves: the effect
            run.events.wait_frames(300, alive=run.game)  # six seconds: three seams
            heard = loud_frames(device, start)
            check(heard > 4 * 44100, "the music and the effect were heard (%d loud frames)" % heard)
            closed_with(run, 1)

        run_game(game, folder.path, body, audio="disk", env={"SDL_DISKAUDIOFILE": device})
    finally:
        folder.remove()
        shutil.rmtree(sounds, ignore_errors=True)


def worst_data(game, data):
    own = tempfile.mkdtemp(prefix="tirvan-worst-")
    os.chmod(own, 0o755)
    try:
        made = hostile_sounds.make(own)
        for name in sorted(made):
            print("  %-9s %s" % (name, made[name]))
        folder = Folder(own)
        try:
            def body(run):
                run.press("z")
                run.wait("play 0")
                run.press("Left")
                run.press("z")
                run.events.wait_frames(150, alive=run.game)
                memory = read_status(run.game.pid)
                print("figure: resident %d KiB, peak %d KiB (tools/hostile_data.py compares)"
                      % (memory["VmRSS"], memory["VmHWM"]))
                run.press("Escape")
                run.wait("title 0")
                closed_with(run, 1)

            run_game(game, folder.path, body)
        finally:
            folder.remove()
    finally:
        shutil.rmtree(own, ignore_errors=True)


def main():
    case, game, data = sys.argv[1:4]
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool", "ffmpeg", "setpriv")):
        print("skipped: Xvfb, xdotool, ffmpeg or setpriv is missing")
        sys.exit(SKIP)
    {"display_lost": display_lost, "odd_save_files": odd_save_files,
     "read_only_folder": read_only_folder, "changing_sounds": changing_sounds,
     "worst_data": worst_data}[case](game, data)
    print("PASS")


if __name__ == "__main__":
    main()
