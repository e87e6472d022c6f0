#!/usr/bin/env python3
"""Writes the keyboard layout files of the shipped languages.

Reads the layout tables (LANG.full.tsv: scan code, the characters without and
with Shift and with right Alt (AltGr), letter or sign, which levels are dead
keys; LANG.dead.tsv: each dead key's own character and the letters it
composes) and writes data/Modules/Languages/<Language>.Layout in the
language's single-byte code page: every level whose character the code page
has, the dead levels marked with "dead", and the composition table of each
dead key in <deadkeys> (only pairs the code page has; a dead key that
composes nothing there is left out). Languages whose
keyboards have the key left of Z (scan code 86) get it.

A table in tools/layouts/tables (written by make-xkb-tables.py) is taken
from there, every other from TABLES_DIR.

Usage: make-layouts.py TABLES_DIR OUTPUT_DIR
  e.g. tools/layouts/make-layouts.py ../shared/languages/layouts data/Modules/Languages
"""

import csv
import os
import sys

LANGUAGES = [
    # table, file name, code page, with the ISO key
    ("en", "English", "cp1252", False),
    ("ru", "Russian", "cp1251", False),
    ("de", "German", "cp1252", True),
    ("fr", "French", "cp1252", True),
    ("es", "Spanish", "cp1252", True),
    ("uk", "Ukrainian", "cp1251", False),
    ("it", "Italian", "cp1252", True),
    ("cs", "Czech", "cp1250", True),
    ("pl", "Polish", "cp1250", True),
    ("pt", "Portuguese", "cp1252", True),
    ("nl", "Dutch", "cp1252", True),
    ("se", "Swedish", "cp1252", True),
    ("en-dvorak", "English (Dvorak)", "cp1252", False),
    ("en-colemak", "English (Colemak)", "cp1252", False),
]

OWN_TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")

XML_ENCODING = {"cp1252": "windows-1252", "cp1251": "windows-1251", "cp1250": "windows-1250"}

# The 47 character keys of the main block; the space bar comes last.
CHARACTER_KEYS = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                  25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46,
                  47, 48, 49, 50, 51, 52, 53}
SPACE_BAR = '    <button sc="57" type="sign" value=" " shiftvalue=" " caption="Space"/>'
ISO_KEY = 86

# The levels of a key: the table's column and the layout file's attribute.
LEVELS = [("unshifted", "value"), ("shifted", "shiftvalue"), ("altgr", "altgrvalue"),
          ("altgr+shift", "altgrshiftvalue")]
WITHOUT_ALTGR = {"altgr": "unshifted", "altgr+shift": "shifted"}
COLUMN = {"unshifted": "unshifted", "shifted": "shifted", "altgr": "altgr",
          "altgr+shift": "altgr_shift"}


def attribute(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def read_table(path, iso):
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    wanted = CHARACTER_KEYS | ({ISO_KEY} if iso else set())
    for row in csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE):
        scan = int(row["scancode"])
        if scan in wanted:
            rows.append(row)
    found = {int(r["scancode"]) for r in rows}
    if found != wanted:
        sys.exit(f"{path}: keys missing: {sorted(wanted - found)}")
    return rows


def read_dead(path, codepage):
    """(scan code, level) -> the dead key's own character; character -> its
    composition pairs that the code page has."""
    levels, tables = {}, {}
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#")]
    for line in lines[1:]:
        scan, _key, level, _keysym, char, composes = line.split("\t")
        if len(char) != 1 or not in_codepage(char, codepage):
            continue  # no character of its own in the code page: the level stays empty
        pairs = []
        for pair in composes.split():
            base, _, composed = pair.partition("=")
            if base == "space" or len(base) != 1 or len(composed) != 1:
                continue  # the dead key and space type its own character anyway
            if in_codepage(base, codepage) and in_codepage(composed, codepage):
                pairs.append(base + composed)
        if not pairs:
            continue  # composes nothing in the code page: of no use to the language
        if tables.setdefault(char, pairs) != pairs:
            sys.exit(f"{path}: two dead keys {char} compose differently")
        levels[(int(scan), level)] = char
    return levels, tables


def in_codepage(ch, codepage):
    try:
        ch.encode(codepage)
        return True
    except UnicodeEncodeError:
        return False


def key_line(row, codepage, path, dead_chars):
    scan = int(row["scancode"])
    dead = set(row["dead"].split(",")) if row["dead"] not in ("", "-") else set()
    kind = "letter" if row["type"] == "letter" else "sign"
    parts = [f'sc="{scan}"', f'type="{kind}"']
    dead_names = []
    for level, name in LEVELS:
        if level in dead:
            ch = dead_chars.get((scan, level), "")
        else:
            ch = row[COLUMN[level]]
        if ch == "":
            continue
        if level in WITHOUT_ALTGR and level not in dead and ch == row[WITHOUT_ALTGR[level]]:
            continue  # the table repeats the key's own character where AltGr adds none
        if len(ch) != 1:
            sys.exit(f"{path}: key {scan}: '{ch}' is not one character")
        if not in_codepage(ch, codepage) or (level.startswith("altgr") and not ch.isprintable()):
            continue  # not in the code page: the key types nothing at this level
        parts.append(f'{name}="{attribute(ch)}"')
        if level in dead:
            dead_names.append(name)
    if dead_names:
        parts.append(f'dead="{" ".join(dead_names)}"')
    return "    <button " + " ".join(parts) + "/>"


def table_folder(tables, table):
    own = os.path.join(OWN_TABLES, f"{table}.full.tsv")
    return OWN_TABLES if os.path.exists(own) else tables


def write_layout(tables, output, table, name, codepage, iso):
    tables = table_folder(tables, table)
    path = os.path.join(tables, f"{table}.full.tsv")
    rows = read_table(path, iso)
    rows.sort(key=lambda r: int(r["scancode"]))
    dead_chars, compositions = read_dead(os.path.join(tables, f"{table}.dead.tsv"), codepage)
    lines = [f'<?xml version="1.0" encoding="{XML_ENCODING[codepage]}"?>',
             f"<!-- {name} keyboard layout, written by tools/layouts/make-layouts.py. -->",
             "<keyboard>", "  <buttons>"]
    lines += [key_line(row, codepage, path, dead_chars) for row in rows]
    lines += [SPACE_BAR, "  </buttons>"]
    used = sorted(set(dead_chars.values()))
    if used:
        lines.append("  <deadkeys>")
        for char in used:
            compose = " ".join(compositions[char])
            lines.append(f'    <deadkey char="{attribute(char)}" compose="{attribute(compose)}"/>')
        lines.append("  </deadkeys>")
    lines += ["</keyboard>", ""]
    target = os.path.join(output, f"{name}.Layout")
    with open(target, "wb") as f:
        f.write("\r\n".join(lines).encode(codepage))
    print(f"{target}: {len(rows) + 1} keys, {len(used)} dead keys")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tables, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    for table, name, codepage, iso in LANGUAGES:
        write_layout(tables, output, table, name, codepage, iso)


if __name__ == "__main__":
    main()
