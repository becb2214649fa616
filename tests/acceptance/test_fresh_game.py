# A new player's first game through the real window: the title with two open modes,
# ENDLESS started with 'Z', the cursor moved and panels turned, rises forced with 'X'
# until "WARNING!!" shows and the game is lost, the results in three 'Z' steps with the
# rank letter, back to the title; closing the window writes a 40-byte save.dat whose
# ENDLESS record is the SCORE shown, and the next start shows it on the title.
import sys

from gamewin import (Game, Label, TextProbe, check, fail, need_tools, parse_save, read_cursor,
                     read_digits, read_field, rise_offset, shows, shows_exactly,
                     title_selection)

NAMES = ["ENDLESS", "3MIN ATTACK", "100LINE ATTACK", "PANEL ATTACK", "SPEED ATTACK",
         "BRAIN ATTACK", "BIGRING", "FULL", "ULTIMATE"]
ENDLESS_RANKS = [(300000, "S"), (80000, "A"), (30000, "B"), (10000, "C")]  # strictly above


def title_row(i, text, selected):
    colour = (175, 151, 159) if selected else (48, 24, 32)
    return Label(24, 2, 0, 0, ((30 - len(text)) * 12) // 2, 60 + 36 * i, True, colour, text)


def warning_label():
    return Label(16, 3, 1, 1, 0, 75, False, (208, 0, 0), "WARNING!!")


def results_row(i, label, value, colour):
    left = Label(16, 2, 0, 0, (180 - len(label) * 8) // 2, 60 + 40 * i, False, colour, label)
    right = Label(16, 2, 0, 0, 180 + (180 - len(value) * 8) // 2, 60 + 40 * i, False, colour,
                  value)
    return left, right


def rank_letter(score):
    for threshold, letter in ENDLESS_RANKS:
        if score > threshold:
            return letter
    return "D"


def occupied(cell):
    return cell in "PR"


def main():
    need_tools()
    binary, data, probe_path = sys.argv[1:4]
    probe = TextProbe(probe_path)
    with Game(binary, data).start() as g:
        # The title: ENDLESS and 3MIN ATTACK by name, the other seven locked.
        s = g.shot()
        check(title_selection(s) == 0, "the title opens with ENDLESS selected", s, "title")
        for i in range(9):
            text = NAMES[i] if i < 2 else "?????"
            check(shows_exactly(probe, s, title_row(i, text, i == 0)),
                  f"title row {i} reads {text!r}", s, "title")

        # 'Z' on a locked mode starts nothing.
        g.key("Down")
        g.wait_event("title 1")
        g.key("Down")
        g.wait_event("title 2")
        g.key("z")
        g.settle()
        check(not g.seen("play"), "'Z' on the locked 100LINE ATTACK starts no game")
        s = g.shot()
        check(title_selection(s) == 2, "'Z' on the locked 100LINE ATTACK stays on the title", s,
              "title")
        g.key("Up")
        g.wait_event("title 1")
        g.key("Up")
        g.wait_event("title 0")
        g.key("z")
        g.wait_event("play 0")
        s, _ = g.still_shot()
        check(title_selection(s) is None and rise_offset(s) is not None,
              "'Z' on ENDLESS starts a game", s, "play")
        check(shows_exactly(probe, s, Label(14, 2, 0, 0, 0, 466, True, (160, 144, 144),
                                            "ENDLESS")), "the play screen names ENDLESS", s)

        # The cursor moves with the arrows. The game is held still for each reading: a push
        # of the field also moves the cursor up a row.
        s, _ = g.still_shot()
        start = read_cursor(s, rise_offset(s))
        check(start is not None, f"the cursor is drawn at {start}", s, "play")
        g.key("Left")
        g.key("Down")
        s, _ = g.still_shot()
        moved = read_cursor(s, rise_offset(s))
        pushed = moved is not None and moved == (start[0] - 1, start[1])  # a push came between
        check(moved == (start[0] - 1, start[1] + 1) or pushed,
              f"Left and Down move the cursor from {start} to {moved}", s, "play")

        # A few forced rises give panels to turn; each press of 'X' starts a rise that is
        # over 21 frames after the press. Then turn a group whose diagonals differ.
        for _ in range(4):
            g.key("x")
            g.frames(24)
        for _attempt in range(20):
            s, _ = g.still_shot()
            rows, o = read_field(s)
            cursor = read_cursor(s, o)
            target = None
            for cy in (9, 10):
                for cx in range(6):
                    a, b = rows[cy][cx:cx + 2], rows[cy + 1][cx:cx + 2]
                    # Only plain cells: a ring the rising rows or an earlier turn closed has
                    # taken its panels, and a turn there shows no change.
                    if any(cell not in "P." for cell in a + b):
                        continue
                    if occupied(a[0]) != occupied(b[1]) or occupied(a[1]) != occupied(b[0]):
                        target = (cx, cy)
                        break
                if target:
                    break
            if target is None:  # rings the rows closed by themselves: they vanish in time
                g.frames(30)
                continue
            # Move there and turn while the game is held between the reading and the keys
            # only for the reading; a push meanwhile (cursor one row up) means read again.
            for _ in range(abs(target[0] - cursor[0])):
                g.key("Right" if target[0] > cursor[0] else "Left")
            for _ in range(abs(target[1] - cursor[1])):
                g.key("Down" if target[1] > cursor[1] else "Up")
            g.freeze()
            s = g.shot()
            rows, o = read_field(s)
            if read_cursor(s, o) != target or o not in range(0, 1):
                g.thaw()  # the field moved under the test: read it again
                continue
            cx, cy = target
            before = [rows[cy][cx], rows[cy][cx + 1], rows[cy + 1][cx], rows[cy + 1][cx + 1]]
            if any(cell not in "P." for cell in before):
                g.thaw()
                continue
            g.thaw()
            g.key("z")
            g.frames(6)  # the five-frame slide is over
            s, _ = g.still_shot()
            rows, o2 = read_field(s)
            if o2 != o or read_cursor(s, o2) != target:
                continue  # a rise began meanwhile; the turn is read again on the next group
            after = [rows[cy][cx], rows[cy][cx + 1], rows[cy + 1][cx], rows[cy + 1][cx + 1]]
            if any(cell not in "P." for cell in after):
                continue  # the turn closed a ring: its cells are marked, not turned
            break
        else:
            fail("no group of plain cells held still long enough to read a turn")
        check(True, "the risen rows give a group to turn")
        check(read_cursor(s, o) == target, f"the cursor reaches {target}", s, "play")
        check("?" not in "".join(before + after), f"the turned cells read {before}, {after}", s,
              "turn")
        check([occupied(c) for c in after] == [occupied(before[i]) for i in (3, 2, 1, 0)],
              f"'Z' exchanges the diagonals under the cursor: {before} -> {after}", s, "turn")

        # Forced rises until the warning shows, then until the game is lost. Each rise is
        # read after it is over, with the game held still.
        warned = False
        last_play = None
        for _ in range(300):
            g.key("x")
            g.frames(24)
            if g.seen("results"):
                break
            g.freeze()
            if g.seen("results"):  # lost while the test was looking away
                g.thaw()
                break
            s = g.shot()
            g.thaw()
            last_play = s
            if not warned and s.count(0, 75, 45, 91, lambda p: p == (208, 0, 0)) > 20:
                check(shows(probe, s, warning_label(), channel=0, threshold=150),
                      "\"WARNING!!\" shows in red left of the upper rows", s, "warning")
                warned = True
        check(warned, "the warning showed before the end", last_play, "warning")
        check(g.seen("results"), "forced rises end the game", last_play, "lost")

        # The SCORE as it stood (read digit by digit against the text layer's glyphs).
        score_label = Label(32, 2, 0, 1, 132, 14, True, (96, 160, 240), "000000")
        text, worst = read_digits(probe, last_play, score_label, 6, channel=2)
        check(worst < 0.15 and shows(probe, last_play, score_label.with_text(text), channel=2),
              f"the SCORE reads {text}", last_play, "score")
        score = int(text)

        # The results: nothing until the automatic part is over, then three 'Z' steps.
        game_over = Label(40, 2, 0, 0, 90, 10, False, (238, 238, 238), "GAME OVER")
        mode_row = results_row(0, "GAMEMODE", "ENDLESS", (128, 175, 255))
        score_row = results_row(1, "SCORE", "%06d" % score, (255, 175, 128))
        letter = rank_letter(score)
        rank = Label(40, 2, 0, 0, 170, 430, False, (255, 255, 255), letter)
        g.wait_event("results 122")
        g.frames(2)
        s = g.shot()
        check(shows(probe, s, game_over, threshold=200), "\"GAME OVER\" shows", s, "results")
        check(not shows(probe, s, mode_row[0], channel=2, threshold=160),
              "the table waits for the first 'Z'", s, "results")
        g.key("z")
        g.wait_event("results 123")
        g.frames(2)
        s = g.shot()
        for part in mode_row + score_row[:1]:
            check(shows(probe, s, part, channel=2 if part is not score_row[0] else 0,
                        threshold=160), f"results row reads {part.text!r}", s, "results")
        check(shows(probe, s, score_row[1], channel=0, threshold=160),
              f"the results SCORE reads {score_row[1].text}", s, "results")
        read, _ = read_digits(probe, s, score_row[1], 6, channel=0, threshold=160)
        check(read == score_row[1].text, f"its digits read one by one: {read}", s, "results")
        check(not shows(probe, s, rank, threshold=200), "the rank waits for the second 'Z'", s,
              "results")
        g.key("z")
        g.wait_event("results 124")
        g.frames(2)
        s = g.shot()
        check(shows(probe, s, rank, threshold=200), f"the rank letter {letter} shows", s,
              "results")
        others = [l for l in "DCBAS" if l != letter]
        check(not any(shows(probe, s, rank.with_text(l), threshold=200) for l in others),
              "no other rank letter matches", s, "results")
        g.key("z")
        g.wait_event("title 0")
        g.settle()
        s = g.shot()
        check(title_selection(s) == 0, "the third 'Z' returns to the title", s, "title")

        # Closing the window writes the record.
        g.close_window()
        rc = g.wait()
        check(rc == 0, f"closing the window ends the game cleanly (exit {rc})")
        data = g.save()
        check(data is not None and len(data) == 40, "save.dat is written, 40 bytes")
        words, valid = parse_save(data)
        check(valid, "its checksum agrees")
        check(words[0] & 0xFFFFFF == score and all(w == 0 for w in words[1:]),
              f"the ENDLESS record is the SCORE shown ({words[0] & 0xFFFFFF} = {score})")
        g.xvfb.kill()
        g.xvfb.wait()

        # The next start reads it back: the title's record line shows it.
        g.start()
        s = g.shot()
        line = "Record : %06d----" % score
        record = Label(14, 2, 0, 0, 330 - (len(line) * 14) // 2, 456, False, (176, 255, 160), line)
        check(shows(probe, s, record, channel=0, threshold=120),
              f"the next start's title shows {line!r}", s, "title")
        g.terminate()
        check(g.wait() == 0, "SIGTERM ends the game cleanly")
        check(g.save() == data, "and saves the same 40 bytes again")
    print("PASS")


if __name__ == "__main__":
    main()
