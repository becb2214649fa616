#!/usr/bin/env python3
"""Stages the browser version's data file: the sound set as soundgen made it for the page
(data/), the compiled message catalogues (locale/<code>/LC_MESSAGES/tirvan.mo) and the two
faces the desktop's fontconfig chooses for the game, each cut down with pyftsubset to the
characters the game's texts and their translations hold (fonts/<family>[ <style>].ttf, the
names the browser's text layer opens).

Usage: stage.py SOUNDS_DIR SOURCE_DIR LOCALE_DIR OUT_DIR
"""
import gettext
import glob
import os
import re
import shutil
import subprocess
import sys

# The faces the text layer asks fontconfig for: (family, style or None).
FACES = [("DejaVu Sans Mono", None), ("DejaVu Sans Mono", "Bold"), ("IPAGothic", None)]
# Characters drawn whatever the texts hold: printable ASCII (scores, numbers, labels) and
# the middle dot an unmappable code shows as.
ALWAYS = {chr(c) for c in range(0x20, 0x7F)} | {"\u30fb"}
# FreeType's auto-hinter (the text layer's light hinting) measures the CJK script's blue zones
# and stem widths on these ideographs: a face cut without them hints kana and kanji otherwise
# than the whole face does on the desktop.
AUTOHINT_REFERENCE = set(
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说主些因它想意理生當看着置者自著裡过还进進過道還里面"
    "些们你來們到和地她将將就年得情最样樣理能說说这這通即吗吧听呢品响嗎师師收断斷明眼間间际陈限除陳随際隨"
    "事前學将將情想或政斯新样樣民沒没然特现現球第經谁起例別别制动動吗嗎增指明朝期构物确种調调費费那都間间"
    "田囗")

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r'\\(x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)')
SIMPLE = {"n": 10, "r": 13, "t": 9, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7, "b": 8,
          "f": 12, "v": 11, "?": 63}


def literal_bytes(body):
    out = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        out += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] == "x":
            out.append(int(e[1:], 16))
        elif e[0] in "01234567":
            out.append(int(e, 8) & 0xFF)
        else:
            out.append(SIMPLE.get(e, ord(e[0]) & 0xFF))
        pos = m.end()
    out += body[pos:].encode("utf-8")
    return bytes(out)


def texts_of(source_dir):
    """Every string literal of the game's sources, adjacent ones joined, decoded as UTF-8 (a
    literal that is not UTF-8 holds code page 932 bytes, as the game draws them)."""
    chars = set()
    for root, _, files in os.walk(source_dir):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            text = re.sub(r"//[^\n]*", "", text)
            # Adjacent literals ("a" "b", across lines) are one string to the compiler.
            text = re.sub(r'"\s+"', "", text)
            for m in LITERAL.finditer(text):
                data = literal_bytes(m.group(1))
                try:
                    chars |= set(data.decode("utf-8"))
                except UnicodeDecodeError:
                    chars |= set(data.decode("cp932", errors="ignore"))
    return {c for c in chars if ord(c) >= 0x20}


def translations_of(locale_dir):
    """Every character of every compiled catalogue's translations (the .mo files the page
    ships), so each language draws in full."""
    chars = set()
    mos = sorted(glob.glob(os.path.join(locale_dir, "*", "LC_MESSAGES", "tirvan.mo")))
    if not mos:
        sys.exit(f"stage.py: no compiled catalogue in {locale_dir}")
    for mo in mos:
        with open(mo, "rb") as f:
            catalogue = gettext.GNUTranslations(f)
        for source, text in catalogue._catalog.items():
            if source == "":
                continue  # the catalogue's header, never drawn
            chars |= set(text)
    return {c for c in chars if ord(c) >= 0x20}


def face_file(family, style):
    pattern = family + (":style=" + style if style else "")
    out = subprocess.run(["fc-match", "-f", "%{file}\n%{family}\n%{style}", pattern],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    path, families = out[0], out[1].split(",")
    if family not in families or (style and style not in out[2].split(",")):
        sys.exit(f"stage.py: fontconfig has no {pattern} (install the game's font packages)")
    return path


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sounds, source, locale, out = sys.argv[1:]
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(sounds, os.path.join(out, "data"))
    os.makedirs(os.path.join(out, "fonts"))
    for mo in glob.glob(os.path.join(locale, "*", "LC_MESSAGES", "tirvan.mo")):
        target = os.path.join(out, "locale", os.path.relpath(mo, locale))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(mo, target)
    chars = "".join(sorted(ALWAYS | AUTOHINT_REFERENCE | texts_of(source) | translations_of(locale)))
    with open(os.path.join(out, "characters.txt"), "w", encoding="utf-8") as f:
        f.write(chars)
    for family, style in FACES:
        name = family + (" " + style if style else "") + ".ttf"
        subprocess.run([sys.executable, "-m", "fontTools.subset", face_file(family, style),
                        "--text-file=" + os.path.join(out, "characters.txt"),
                        "--output-file=" + os.path.join(out, "fonts", name),
                        "--notdef-outline", "--drop-tables+=FFTM", "--name-IDs=*", "--name-languages=*",
                        "--glyph-names", "--legacy-kern", "--layout-features=*"],
                       check=True)
    os.remove(os.path.join(out, "characters.txt"))  # the data file takes the whole folder
    print(f"stage.py: {len(chars)} characters, faces and sounds in {out}")


if __name__ == "__main__":
    main()
