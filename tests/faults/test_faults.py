# Saving under faults. Usage: test_faults.py CASE SAVETOOL DATA [GAME]
#   read_only            a read-only game directory: nothing is saved, the old file stays,
#                        the game still closes cleanly
#   full_disk            a full disk: the old save.dat survives whole
#   killed_while_saving  SIGKILL at random moments of a save loop: save.dat is always the
#                        old or the new 40 bytes, never torn
# As root the read-only directory is a read-only bind mount and the full disk a 64 KiB
# tmpfs, both inside a private mount namespace (nothing outside sees them); otherwise
# the directory is made read-only with chmod and the full disk is simulated with
# RLIMIT_FSIZE (the write fails with EFBIG instead of ENOSPC).
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "acceptance"))
from gamewin import Game, check, parse_save, save_bytes, title_selection  # noqa: E402

CLEARED = 1 << 24
OLD = [CLEARED | 31337, CLEARED | 5001, 0, 0, 0, 0, 0, 0, 0]
NEW = [CLEARED | 99999, CLEARED | 6000, CLEARED | 100, 0, 0, 0, 0, 0, 0]
# A save.dat the game rewrites even when no record improves: bits 25..31 of the ENDLESS
# word are dropped by the record update of any ENDLESS game.
OLD_HIGH_BITS = [0x7E000000 | CLEARED | 31337] + [0] * 8
ROOT = os.geteuid() == 0 and shutil.which("unshare") is not None


def namespaced(script, *args):
    """A command running a shell script in a private mount namespace (root only)."""
    return ["unshare", "-m", "--propagation", "private", "sh", "-ec", script, "sh", *args]


READ_ONLY_BIND = 'mount --bind "$1" "$1"; mount -o remount,bind,ro "$1"; cd "$1"; shift; exec "$@"'


def listing(path):
    return sorted(os.listdir(path))


def game_tools():
    return all(shutil.which(t) for t in ("Xvfb", "xdotool", "import"))


def play_and_close(g, command=None):
    """Start the game, play one ENDLESS game abandoned with Escape, close the window."""
    g.start_x().launch(command=command)
    check(title_selection(g.shot()) == 0, "the title shows")
    g.key("z")
    g.wait_event("play 0")
    g.frames(25)
    g.key("Escape")
    g.wait_event("title 0")
    g.settle()
    check(title_selection(g.shot()) == 0, "back on the title after Escape")
    g.close_window()
    return g.wait()


# --- a read-only game directory ------------------------------------------------------
def read_only(tool, data, game):
    work = tempfile.mkdtemp(prefix="tirvan-ro-")
    try:
        folder = os.path.join(work, "game")
        os.mkdir(folder)
        os.symlink(os.path.abspath(data), os.path.join(folder, "data"))
        with open(os.path.join(folder, "save.dat"), "wb") as f:
            f.write(save_bytes(OLD))
        before = listing(folder)
        path = os.path.join(folder, "save.dat")
        save_cmd = [tool, "once", path] + [str(w) for w in NEW]
        if ROOT:
            rc = subprocess.run(namespaced(READ_ONLY_BIND, folder, *save_cmd)).returncode
        else:
            os.chmod(folder, 0o555)
            rc = subprocess.run(save_cmd).returncode
        how = "a read-only bind mount" if ROOT else "chmod 555"
        check(rc == 1, f"a save into a read-only directory ({how}) reports failure")
        check(open(path, "rb").read() == save_bytes(OLD), "the old save.dat is untouched")
        check(listing(folder) == before, "and nothing else is left in the directory")

        if not game or not game_tools():
            print("the game itself: skipped (no game binary or no X server tools)")
            return
        # The real game in the same read-only directory: plays, closes cleanly, saves nothing.
        with open(path, "wb") as f:
            f.write(save_bytes(OLD_HIGH_BITS))
        if not ROOT:
            os.chmod(folder, 0o555)
        g = Game(game, data, keep_dir=folder)
        try:
            command = namespaced(READ_ONLY_BIND, folder, game) if ROOT else None
            rc = play_and_close(g, command)
        finally:
            g.stop()
        check(rc == 0, f"the game closes cleanly in a read-only directory (exit {rc})")
        check(open(path, "rb").read() == save_bytes(OLD_HIGH_BITS), "save.dat is not changed")
        check(listing(folder) == before, "and no file is left behind")
        # The same game in a writable directory does rewrite the file: the check above
        # would have seen a save.
        os.chmod(folder, 0o755)
        g = Game(game, data, keep_dir=folder)
        try:
            rc = play_and_close(g)
        finally:
            g.stop()
        words, valid = parse_save(open(path, "rb").read())
        check(rc == 0 and valid and words[0] == CLEARED | 31337,
              "in a writable directory the same game rewrites save.dat")
    finally:
        os.chmod(work, 0o755)
        for root, dirs, _ in os.walk(work):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(work, ignore_errors=True)


# --- a full disk ------------------------------------------------------------------
# Inside the namespace: a 64 KiB tmpfs on "$1" with the old save.dat ("$2") and data/
# ("$3"), filled to the last byte; then the command; then the directory's state is
# copied out to "$4" (the tmpfs goes with the namespace).
FULL_TMPFS = '''
mount -t tmpfs -o size=64k,nr_inodes=64 tmpfs "$1"
cp "$2" "$1/save.dat"; ln -s "$3" "$1/data"
dd if=/dev/zero of="$1/filler" bs=1024 2>/dev/null || true
dd if=/dev/zero of="$1/filler2" bs=1 2>/dev/null || true
out="$4"; dir="$1"; shift 4
df -k "$dir" | tail -1 > "$out/df"
rc=0; (cd "$dir" && exec "$@") || rc=$?
echo "$rc" > "$out/rc"
cp "$dir/save.dat" "$out/after"
ls -a "$dir" > "$out/listing"
'''


def full_disk(tool, data, game):
    work = tempfile.mkdtemp(prefix="tirvan-full-")
    try:
        folder = os.path.join(work, "game")
        os.mkdir(folder)
        old = os.path.join(work, "old.dat")
        with open(old, "wb") as f:
            f.write(save_bytes(OLD))
        if ROOT:
            save_cmd = [tool, "once", "save.dat"] + [str(w) for w in NEW]
            subprocess.run(namespaced(FULL_TMPFS, folder, old, os.path.abspath(data), work,
                                      *save_cmd), check=True)
            print("disk:", open(os.path.join(work, "df")).read().strip())
            rc = int(open(os.path.join(work, "rc")).read())
            after = open(os.path.join(work, "after"), "rb").read()
            names = open(os.path.join(work, "listing")).read().split()
            how = "a full 64 KiB tmpfs"
        else:
            shutil.copy(old, os.path.join(folder, "save.dat"))

            def limit():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))
            rc = subprocess.run([tool, "once", "save.dat"] + [str(w) for w in NEW], cwd=folder,
                                preexec_fn=limit).returncode
            after = open(os.path.join(folder, "save.dat"), "rb").read()
            names = os.listdir(folder)
            how = "RLIMIT_FSIZE 0 (simulated full disk)"
        check(rc == 1, f"a save onto {how} reports failure")
        check(after == save_bytes(OLD), "the old save.dat survives whole (40 bytes, same words)")
        check(not any(n.endswith(".tmp") for n in names), f"no temporary file is left: {names}")

        if not ROOT or not game or not game_tools():
            print("the game itself on a full disk: skipped (needs root, the game and Xvfb)")
            return
        with open(old, "wb") as f:
            f.write(save_bytes(OLD_HIGH_BITS))
        g = Game(game, data, keep_dir=folder)
        try:
            rc = play_and_close(g, namespaced(FULL_TMPFS, folder, old, os.path.abspath(data),
                                              work, game))
        finally:
            g.stop()
        check(rc == 0, f"the game on a full disk closes cleanly (exit {rc})")
        check(open(os.path.join(work, "rc")).read().strip() == "0", "the game itself exited 0")
        after = open(os.path.join(work, "after"), "rb").read()
        check(after == save_bytes(OLD_HIGH_BITS), "its old save.dat survives whole")
        names = open(os.path.join(work, "listing")).read().split()
        check(not any(n.endswith(".tmp") for n in names), f"no temporary file is left: {names}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- SIGKILL while saving ---------------------------------------------------------
TABLE_A = [CLEARED | 1111, 2222, 3333, 4444, 5555, 6666, 7777, 88, 9999]
TABLE_B = [CLEARED | 424242, CLEARED | 5000, 12, 13, 14, 15, 16, 17, CLEARED | 75000]


def killed_while_saving(tool, data, game, rounds=200):
    work = tempfile.mkdtemp(prefix="tirvan-kill-")
    try:
        path = os.path.join(work, "save.dat")
        with open(path, "wb") as f:
            f.write(save_bytes(TABLE_A))
        good = {save_bytes(TABLE_A): "A", save_bytes(TABLE_B): "B"}
        seen = {"A": 0, "B": 0}
        rng = random.Random(20240611)
        for n in range(rounds):
            p = subprocess.Popen([tool, "loop", path], stdout=subprocess.PIPE)
            p.stdout.readline()  # "ready": the loop is about to save
            time.sleep(rng.uniform(0.0, 0.02))
            p.send_signal(signal.SIGKILL)
            p.wait()
            p.stdout.close()
            content = open(path, "rb").read()
            if content not in good:
                check(False, f"round {n}: save.dat is torn: {len(content)} bytes {content.hex()}")
            seen[good[content]] += 1
        check(True, f"{rounds} kills at random moments: save.dat was always whole "
                    f"(old table {seen['A']} times, new {seen['B']} times)")
        check(seen["A"] > 0 and seen["B"] > 0, "the kills landed at both stages of the loop")
        leftovers = [n for n in os.listdir(work) if n.endswith(".tmp")]
        print(f"note: {len(leftovers)} temporary files were left by the killed saves")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    case, tool, data = sys.argv[1:4]
    game = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None
    {"read_only": read_only, "full_disk": full_disk,
     "killed_while_saving": killed_while_saving}[case](tool, data, game)
    print("PASS")


if __name__ == "__main__":
    main()
