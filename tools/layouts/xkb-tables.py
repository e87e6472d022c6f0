#!/usr/bin/env python3
"""Writes the layout tables that make-layouts.py reads (TABLE.full.tsv and
TABLE.dead.tsv) for a keyboard of the system's X keyboard data.

The layout is compiled with xkbcomp (so every include is resolved), each
key's four levels are turned into characters through the keysym list of the
X headers, and the compositions of its dead keys come from the X compose
table of the UTF-8 locale: dead key + letter, only pairs the code page has.

Usage: xkb-tables.py [--typewriter-quotes] LAYOUT[(VARIANT)] TABLE CODEPAGE OUTPUT_DIR
  e.g. tools/layouts/xkb-tables.py pt pt cp1252 build/layouts
  --typewriter-quotes: the acute and diaeresis dead keys stand for ' and "
  (so dead key + space types them, as on the international US keyboard of
  other desktops) instead of the accents themselves, and AltGr no longer
  repeats ' and " on their key.
Needs xkb-data, x11-xkb-utils (xkbcomp), x11proto-dev (keysymdef.h) and
libx11-data (the compose table).
"""

import os
import re
import subprocess
import sys
import tempfile

KEYSYMDEF = "/usr/include/X11/keysymdef.h"
COMPOSE = "/usr/share/X11/locale/en_US.UTF-8/Compose"

# xkb key name -> scan code (set 1)
SCAN_CODES = {"TLDE": 41, "BKSL": 43, "LSGT": 86, "SPCE": 57}
SCAN_CODES.update({f"AE{i:02d}": 1 + i for i in range(1, 13)})
SCAN_CODES.update({f"AD{i:02d}": 15 + i for i in range(1, 13)})
SCAN_CODES.update({f"AC{i:02d}": 29 + i for i in range(1, 12)})
SCAN_CODES.update({f"AB{i:02d}": 43 + i for i in range(1, 11)})

LEVELS = ["unshifted", "shifted", "altgr", "altgr+shift"]

# The character a dead key stands for (what it types before a space).
DEAD_SPACING = {"grave": "`", "acute": "\u00b4", "circumflex": "^", "tilde": "~",
                "diaeresis": "\u00a8", "cedilla": "\u00b8", "ogonek": "\u02db",
                "abovering": "\u00b0", "macron": "\u00af", "breve": "\u02d8",
                "caron": "\u02c7", "doubleacute": "\u02dd", "abovedot": "\u02d9",
                "belowdot": "."}


def keysym_table():
    table = {}
    pattern = re.compile(r"#define XK_(\w+)\s+0x([0-9a-fA-F]+)\s*(?:/\*[ (]*U\+([0-9A-Fa-f]+))?")
    with open(KEYSYMDEF, encoding="utf-8") as f:
        for line in f:
            m = pattern.match(line)
            if not m:
                continue
            name, value, uni = m.group(1), int(m.group(2), 16), m.group(3)
            if uni:
                table.setdefault(name, chr(int(uni, 16)))
            elif 0x20 <= value <= 0x7E or 0xA0 <= value <= 0xFF:
                table.setdefault(name, chr(value))
    return table


def character(keysym, keysyms):
    if keysym.startswith("dead_"):
        return DEAD_SPACING.get(keysym[5:], "")
    if keysym in keysyms:
        return keysyms[keysym]
    m = re.fullmatch(r"U([0-9A-Fa-f]{4,6})", keysym)
    if m:
        return chr(int(m.group(1), 16))
    if len(keysym) == 1:
        return keysym
    return ""


def compile_layout(layout):
    source = ('xkb_keymap {\n xkb_keycodes { include "evdev+aliases(qwerty)" };\n'
              ' xkb_types { include "complete" };\n xkb_compat { include "complete" };\n'
              f' xkb_symbols {{ include "pc+{layout}+inet(evdev)" }};\n'
              ' xkb_geometry { include "pc(pc105)" };\n};\n')
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "in.xkb"), os.path.join(tmp, "out.xkb")
        with open(src, "w") as f:
            f.write(source)
        subprocess.run(["xkbcomp", "-w0", "-xkb", src, out], check=True)
        with open(out, encoding="utf-8") as f:
            text = f.read()
    keys = {}
    for m in re.finditer(r"key <(\w+)>\s*\{(.*?)\};", text, re.S):
        name, body = m.group(1), m.group(2)
        if name not in SCAN_CODES:
            continue
        sm = re.search(r"symbols\[Group1\]\s*=\s*\[([^\]]*)\]", body)
        if not sm:
            sm = re.search(r"\[([^\]]*)\]", body)
        tm = re.search(r'type(?:\[Group1\])?\s*=\s*"(\w+)"', body)
        symbols = [s.strip() for s in sm.group(1).split(",")] + ["NoSymbol"] * 4
        keys[name] = (tm.group(1) if tm else "", symbols[:4])
    return keys


def compositions():
    """dead keysym -> [(base letter, composed character)]"""
    table = {}
    pattern = re.compile(r'^<(dead_\w+)>\s*<(\w+)>\s*:\s*"([^"]+)"')
    with open(COMPOSE, encoding="utf-8") as f:
        for line in f:
            m = pattern.match(line)
            if m and len(m.group(2)) == 1 and m.group(2).isalpha() and len(m.group(3)) == 1:
                table.setdefault(m.group(1), []).append((m.group(2), m.group(3)))
    return table


def in_codepage(ch, codepage):
    try:
        ch.encode(codepage)
        return True
    except UnicodeEncodeError:
        return False


def main():
    args = sys.argv[1:]
    quotes = "--typewriter-quotes" in args
    args = [a for a in args if a != "--typewriter-quotes"]
    if len(args) != 4:
        sys.exit(__doc__)
    layout, table, codepage, output = args
    if quotes:
        DEAD_SPACING.update({"acute": "'", "diaeresis": '"'})
    keysyms, compose = keysym_table(), compositions()
    keys = compile_layout(layout)
    full = [f"# xkb {layout}, code page {codepage}",
            "scancode\txkb_key\tunshifted\tshifted\ttype\tunshifted_keysym\tshifted_keysym\t"
            "dead\taltgr\taltgr_shift\tin_codepage"]
    dead = ["scancode\txkb_key\tlevel\tkeysym\tspacing_char\t"
            f"composes (in code page {codepage})"]
    for name, scan in sorted(SCAN_CODES.items(), key=lambda kv: (kv[1] == 86, kv[1] == 57, kv[1])):
        if name not in keys:
            sys.exit(f"{layout}: no key {name}")
        kind, symbols = keys[name]
        if symbols[1] == "NoSymbol":
            symbols[1] = symbols[0]  # a key of one level types it with Shift too
        chars = [character(s, keysyms) for s in symbols]
        if quotes and symbols[0] == "dead_acute" and symbols[1] == "dead_diaeresis":
            for level in (2, 3):
                if chars[level] == chars[level - 2]:
                    symbols[level], chars[level] = "NoSymbol", ""
        if name == "SPCE":
            kind_name = "space"
        elif "ALPHABETIC" in kind:
            kind_name = "letter"
        else:
            kind_name = "sign"
        if name == "LSGT":
            kind_name = "iso102:" + kind_name
        dead_levels = [lvl for lvl, s in zip(LEVELS, symbols) if s.startswith("dead_")]
        codes = "".join("y" if c and in_codepage(c, codepage) else "n" for c in chars[:2])
        full.append("\t".join([str(scan), name, chars[0], chars[1], kind_name, symbols[0],
                               symbols[1], ",".join(dead_levels) or "-", chars[2], chars[3],
                               codes]))
        for level, sym, ch in zip(LEVELS, symbols, chars):
            if not sym.startswith("dead_"):
                continue
            pairs = [f"{b}={c}" for b, c in compose.get(sym, [])
                     if in_codepage(b, codepage) and in_codepage(c, codepage)]
            if ch:
                pairs.append(f"space={ch}")
            dead.append("\t".join([str(scan), name, level, sym, ch,
                                   " ".join(pairs) or "(no composition table)"]))
    os.makedirs(output, exist_ok=True)
    for suffix, lines in (("full", full), ("dead", dead)):
        path = os.path.join(output, f"{table}.{suffix}.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(path)


if __name__ == "__main__":
    main()
