# A ring made on purpose through the real window. FULL rows rise full of panels; turning
# the 2 x 2 group on the border of an empty row and a full row moves two empty cells
# down one row, and turning again one row lower buries them inside full rows: a 2 x 1
# pocket closed by ten panels. The test reads the field off the screen between moves
# (it keeps rising), plays the two turns, and sees the hole squares, the dim ring panels
# and their outline, the score popup, and 3.5 s later the SCORE grown by the chain.
import sys

from gamewin import (CELL, FIELD_LEFT, FIELD_TOP, Game, Label, TextProbe, check, fail,
                     need_tools, read_cursor, read_digits, read_field, save_bytes,
                     title_selection)

FULL = 7
POCKET_COLUMN = 2  # the pocket takes columns 2 and 3; columns 1 and 4 close it
SCORE = Label(32, 2, 0, 1, 132, 14, True, (96, 160, 240), "000000")


def buried_pair(rows):
    """After the first turn: row q holds empty cells at cx, cx + 1 only, the row above
    holds panels there only, and the row below is full. Returns the second turn's
    cursor (cx, q) or None."""
    cx = POCKET_COLUMN
    for q in range(1, 11):
        above, here, below = rows[q - 1], rows[q], rows[q + 1]
        if (above == "." * cx + "PP" + "." * (5 - cx) and
                here == "P" * cx + ".." + "P" * (5 - cx) and below == "P" * 7):
            return cx, q
    return None


def border(rows):
    """Before the first turn: an empty row y above three full rows. Returns the first
    turn's cursor (cx, y) or None."""
    for y in range(0, 9):
        if rows[y] == "." * 7 and all(rows[y + k] == "P" * 7 for k in (1, 2, 3)):
            return POCKET_COLUMN, y
    return None


def move_cursor(g, cursor, target):
    for _ in range(abs(target[0] - cursor[0])):
        g.key("Right" if target[0] > cursor[0] else "Left")
    for _ in range(abs(target[1] - cursor[1])):
        g.key("Down" if target[1] > cursor[1] else "Up")


def score_of(probe, s):
    text, worst = read_digits(probe, s, SCORE, 6, channel=2)
    return text, worst


VANISH_FRAMES = 175  # from the frame a ring is found to the frame it vanishes, 3.5 s


def main():
    need_tools()
    binary, data, probe_path = sys.argv[1:4]
    probe = TextProbe(probe_path)
    words = [(1 << 24)] * 9  # every mode open
    with Game(binary, data, save=save_bytes(words)).start() as g:
        g.key("Up")
        g.wait_event("title 8")
        g.key("Up")  # ENDLESS wraps to ULTIMATE, then FULL
        g.wait_event("title 7")
        g.settle()
        check(title_selection(g.shot()) == FULL, "the title selects FULL")
        g.key("z")
        g.wait_event("play 7")

        # Play the two turns, reading the field with the game held still before each move.
        turns = 0
        found = None
        for _ in range(3000):  # the field fills up long before
            if g.seen("rings"):
                break
            g.freeze()
            if g.seen("rings"):
                g.thaw()
                break
            s = g.shot()
            rows, o = read_field(s)
            if rows is None:
                g.thaw()
                if g.seen("results") or g.seen("title"):
                    fail("the game ended before a ring was made", s, "ring")
                g.frames(1)
                continue
            cursor = read_cursor(s, o)
            target = buried_pair(rows) or border(rows)
            if cursor is None or target is None:
                g.thaw()
                g.frames(1)
                continue
            if cursor != target:
                g.thaw()
                move_cursor(g, cursor, target)
                continue  # read again: the field may have risen meanwhile
            # At the target, and no push is close: the rise animation is not past its middle
            # (the push comes at its end), so the rows stay put for the turn, which the game
            # sees in its next frame.
            if o > 20:
                g.thaw()
                g.frames(1)
                continue
            g.key_after_still("z")
            g.frames(2)
            turns += 1
        line, found = g.event_frame("rings")
        chain, value = (int(v) for v in line.split()[1:3])
        check(chain == 1, f"a ring closed after {turns} turns: {line!r}")

        # What a waiting ring looks like, the game held still just after it was found.
        s, held = g.still_shot()
        rows, o = read_field(s)
        holes = [(c, r) for r in range(12) for c in range(7) if rows[r][c] == "H"]
        ring = [(c, r) for r in range(12) for c in range(7) if rows[r][c] == "R"]
        check(len(holes) == 2 and holes[0][1] == holes[1][1] and
              abs(holes[0][0] - holes[1][0]) == 1, f"two hole squares side by side: {holes}", s,
              "ring")
        (hx, hy) = min(holes)
        around = {(c, r) for c in range(hx - 1, hx + 3) for r in (hy - 1, hy, hy + 1)} - set(holes)
        check(set(ring) == around, f"the ten panels around them are dim ring panels: {ring}", s,
              "ring")
        x0, y0 = FIELD_LEFT + CELL * (hx - 1), FIELD_TOP + CELL * (hy - 1) - o
        outline = s.count(x0, y0, x0 + 4 * CELL, y0 + 3 * CELL,
                          lambda p: p[1] == 255 and p[2] == 255 and p[0] < 255)
        check(outline > 40, f"the ring's electric outline is drawn ({outline} pixels)", s, "ring")
        if held - found < 150:  # the formula shows for the popup's first 149 frames
            formula = s.count(50, 60, 360, 426,
                              lambda p: p[0] == p[1] == p[2] and 30 <= p[0] < 128 and p[0] != 95)
            check(formula > 10, f"the popup's grey formula shows ({formula} pixels)", s, "ring")

        # The chain waits, then vanishes and scores: (corners + 3 x enclosed) x
        # (ring panels - 4) x 10, here a plain rectangle: 4 corners, nothing enclosed.
        expected = (4 + 3 * 0) * (len(ring) - 4) * 10
        check(value == expected, f"the game values the chain at {value} = {expected}")
        g.events.wait_frames(max(0, found + 100 - g.events.frame()), alive=g.proc)
        s, held = g.still_shot()
        if held - found < VANISH_FRAMES:
            text, worst = score_of(probe, s)
            rows, o = read_field(s)
            check(text == "000000" and worst < 0.15 and any("H" in row for row in rows),
                  f"{held - found} frames later the ring still waits and the SCORE reads {text}",
                  s, "ring")
            # The popup shows its product (brown) and its score (gold), drifting up.
            popup = s.count(50, 60, 360, 426, lambda p: p[0] >= 100 and p[0] > p[2] + 40)
            check(popup > 20, f"the score popup floats by the ring ({popup} warm pixels)", s,
                  "ring")
        else:
            print(f"note: the game was held only {held - found} frames after the ring")
        line, vanished = g.event_frame("vanish")
        check(vanished - found == VANISH_FRAMES,
              f"the vanish came {vanished - found} frames after the ring ({VANISH_FRAMES})")
        check(int(line.split()[1]) == expected, f"the game's SCORE is then {line.split()[1]}")
        g.frames(2)
        s, _ = g.still_shot()
        text, worst = score_of(probe, s)
        check(worst < 0.15 and int(text) == expected,
              f"the SCORE shows the chain's value {expected}: reads {text}", s, "score")
        rows, o = read_field(s)
        check(rows is not None and not any("H" in r or "R" in r for r in rows),
              "the ring's marks are gone", s, "score")
        g.key("Escape")
        g.terminate()
        check(g.wait() == 0, "SIGTERM ends the game cleanly")
    print("PASS")


if __name__ == "__main__":
    main()
