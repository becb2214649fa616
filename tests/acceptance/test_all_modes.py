# Every mode through the real window: with a save.dat that clears all nine modes (each
# with its own record), each mode is chosen on the title, started with 'Z' and abandoned
# with Escape; its play screen names it and shows its start SPEED, PANEL and record.
import sys

from gamewin import (Game, Label, TextProbe, check, fail, need_tools, save_bytes,
                     shows_exactly, title_selection)

# name, start SPEED, start PANEL
MODES = [("ENDLESS", 1, 1), ("3MIN ATTACK", 1, 1), ("100LINE ATTACK", 1, 1),
         ("PANEL ATTACK", 1, 80), ("SPEED ATTACK", 50, 1), ("BRAIN ATTACK", 0, 1),
         ("BIGRING", 40, 40), ("FULL", 100, 0), ("ULTIMATE", 80, 80)]
CLEARED = 1 << 24


def record_of(m):
    return 1111 * (m + 1) + 7 * m  # a different record in every mode


def panel_labels(m):
    name, speed, panel = MODES[m]
    green = (128, 176, 128)
    return [Label(14, 2, 0, 0, 0, 466, True, (160, 144, 144), name),
            Label(12, 2, 0, 1, 36, 12, True, green, "SPEED : %03d" % speed),
            Label(12, 2, 0, 1, 36, 36, True, green, "PANEL : %03d" % panel),
            Label(14, 2, 0, 0, 0, 452, True, (176, 176, 128), "Rec-%06d" % record_of(m))]


UPLINE_ZERO = Label(16, 2, 0, 1, 288, 446, True, (192, 128, 128), "---0000  ")


def select(g, m):
    s = g.shot()
    sel = title_selection(s)
    check(sel is not None, "the title is shown", s, "title")
    steps = (m - sel) % 9
    key, step = ("Down", 1) if steps <= 4 else ("Up", -1)
    for _ in range(steps if steps <= 4 else 9 - steps):
        g.key(key)
        sel = (sel + step) % 9
        g.wait_event("title %d" % sel)
    g.settle()  # the highlight glides into place over 15 frames
    s = g.shot()
    check(title_selection(s) == m, f"the title selects {MODES[m][0]}", s, "title")


PUSH_FRAMES = 20  # the first row is pushed 21 frames into a game at the soonest


def start_and_read(g, m):
    """Starts the selected mode and takes its first picture, the game held still, before
    the first row is pushed (SPEED and PANEL grow with the rows). The frame numbers say
    whether the picture came in time; a late one is taken again from a new start."""
    for _ in range(5):
        g.down("z")
        _, started = g.event_frame("play %d" % m)
        # The game's first frame may still show the step its SPEED and PANEL take from the
        # previous game's rise count (the second frame undoes it): the picture comes later.
        g.frames(1)
        s, held = g.still_shot()
        g.up("z")
        if held - started < PUSH_FRAMES:
            return s
        g.key("Escape")
        g.wait_event("title %d" % m)
    fail(f"{MODES[m][0]}: the test never held the game within {PUSH_FRAMES} frames of its start")


def main():
    need_tools()
    binary, data, probe_path = sys.argv[1:4]
    probe = TextProbe(probe_path)
    words = [CLEARED | record_of(m) for m in range(9)]
    with Game(binary, data, save=save_bytes(words)).start() as g:
        s = g.shot()
        for m, (name, _, _) in enumerate(MODES):
            colour = (175, 151, 159) if m == 0 else (48, 24, 32)
            row = Label(24, 2, 0, 0, ((30 - len(name)) * 12) // 2, 60 + 36 * m, True, colour, name)
            check(shows_exactly(probe, s, row), f"the title lists {name} as open", s, "title")

        for m, (name, speed, panel) in enumerate(MODES):
            select(g, m)
            s = start_and_read(g, m)
            check(shows_exactly(probe, s, UPLINE_ZERO), f"{name}: a picture before any push", s,
                  "modes")
            for label in panel_labels(m):
                check(shows_exactly(probe, s, label), f"{name}: shows {label.text!r}", s, "modes")
            # The comparison tells modes apart: the next mode's texts do not match here.
            other = panel_labels((m + 1) % 9)
            check(not shows_exactly(probe, s, other[0]) and not shows_exactly(probe, s, other[3]),
                  f"{name}: does not show {other[0].text!r} or {other[3].text!r}", s, "modes")
            if (speed, panel) != MODES[(m + 1) % 9][1:]:
                check(not (shows_exactly(probe, s, other[1]) and shows_exactly(probe, s, other[2])),
                      f"{name}: not the next mode's SPEED and PANEL", s, "modes")
            g.key("Escape")
            g.wait_event("title %d" % m)
            g.settle()
            s = g.shot()
            check(title_selection(s) == m, f"{name}: Escape returns to the title", s, "modes")

        g.terminate()
        check(g.wait() == 0, "SIGTERM ends the game cleanly")
        data = g.save()
        check(data == save_bytes(words),
              "abandoned games at score 0 leave the records as they were")
    print("PASS")


if __name__ == "__main__":
    main()
