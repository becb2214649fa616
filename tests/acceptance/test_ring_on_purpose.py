# A ring made on purpose through the real window. FULL rows rise full of panels; turning
# the 2 x 2 group on the border of an empty row and a full row moves two empty cells
# down one row, and turning again one row lower buries them inside full rows: a 2 x 1
# pocket closed by ten panels. The test reads the field off the screen between moves
# (it keeps rising), plays the two turns, and sees the hole squares, the dim ring panels
# and their outline, the score popup, and 3.5 s later the SCORE grown by the chain.
import sys
import time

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
        g.key("Right" if target[0] > cursor[0] else "Left", hold=0.06, gap=0.05)
    for _ in range(abs(target[1] - cursor[1])):
        g.key("Down" if target[1] > cursor[1] else "Up", hold=0.06, gap=0.05)


def score_now(g, probe):
    s = g.shot()
    text, worst = read_digits(probe, s, SCORE, 6, channel=2)
    return text, worst, s


def main():
    need_tools()
    binary, data, probe_path = sys.argv[1:4]
    probe = TextProbe(probe_path)
    words = [(1 << 24)] * 9  # every mode open
    with Game(binary, data, save=save_bytes(words)).start() as g:
        g.key("Up")
        g.key("Up")  # ENDLESS wraps to ULTIMATE, then FULL
        time.sleep(0.35)
        check(title_selection(g.shot()) == FULL, "the title selects FULL")
        g.key("z")

        # Play the two turns, re-reading the screen before each.
        deadline = time.time() + 25
        turns = 0
        seen = None
        while time.time() < deadline:
            s = g.shot()
            rows, o = read_field(s)
            if rows is None:
                if title_selection(s) is not None:
                    fail("the game ended before a ring was made", s, "ring")
                continue
            if any("H" in row for row in rows):
                seen = time.time()
                break
            cursor = read_cursor(s, o)
            target = buried_pair(rows) or border(rows)
            if cursor is None or target is None:
                time.sleep(0.03)
                continue
            if cursor != target:
                move_cursor(g, cursor, target)
                continue  # read again: the field may have risen meanwhile
            # At the target, and no push is close: the rise animation is not past its
            # middle (the push comes at its end), so the rows stay put for the turn.
            if o > 20:
                time.sleep(0.03)
                continue
            g.key("z", hold=0.06, gap=0.2)
            turns += 1
        check(seen is not None, f"a ring closed after {turns} turns", s, "ring")

        # What a waiting ring looks like.
        time.sleep(0.1)
        s = g.shot()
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
        formula = s.count(50, 60, 360, 426,
                          lambda p: p[0] == p[1] == p[2] and 30 <= p[0] < 128 and p[0] != 95)
        check(formula > 10, f"the popup's grey formula shows at once ({formula} pixels)", s, "ring")

        # The chain waits, then vanishes and scores: (corners + 3 x enclosed) x
        # (ring panels - 4) x 10, here a plain rectangle: 4 corners, nothing enclosed.
        value = (4 + 3 * 0) * (len(ring) - 4) * 10
        time.sleep(max(0.0, seen + 2.0 - time.time()))
        text, worst, s = score_now(g, probe)
        rows, o = read_field(s)
        check(text == "000000" and worst < 0.15 and any("H" in row for row in rows),
              f"2 s later the ring still waits and the SCORE reads {text}", s, "ring")
        # By now the popup shows its product (brown) and its score (gold), drifting up.
        popup = s.count(50, 60, 360, 426, lambda p: p[0] >= 100 and p[0] > p[2] + 40)
        check(popup > 20, f"the score popup floats by the ring ({popup} warm pixels)", s, "ring")
        while time.time() < seen + 12:
            text, worst, s = score_now(g, probe)
            if text != "000000":
                break
            time.sleep(0.05)
        waited = time.time() - seen
        check(worst < 0.15 and int(text) == value,
              f"the SCORE grows by the chain's value {value}: reads {text}", s, "score")
        check(waited >= 3.0, f"the vanish came 3.5 s after the ring (seen {waited:.2f} s later)")
        rows, o = read_field(s)
        check(rows is not None and not any("H" in r or "R" in r for r in rows),
              "the ring's marks are gone", s, "score")
        g.key("Escape")
        g.terminate()
        check(g.wait(10) == 0, "SIGTERM ends the game cleanly")
    print("PASS")


if __name__ == "__main__":
    main()
