#!/usr/bin/env python3
"""Writes layout tables from the system's keyboard data (Debian's xkb-data).

For each keyboard below, compiles the keymap with libxkbcommon (rules evdev,
model pc105, right Alt as AltGr) and reads every key of the main block, the
space bar and the key left of Z on its four levels: without and with Shift,
with AltGr, with AltGr and Shift. Dead keys are composed with the desktop's
composition table (/usr/share/X11/locale/en_US.UTF-8/Compose). Writes the
two tables tools/layouts/make-layouts.py reads:

  TABLE.full.tsv  one row per key: scan code, key name, the characters
                  without and with Shift, letter or sign, their key symbols,
                  the dead levels, the AltGr characters, whether the first two
                  are in the code page
  TABLE.dead.tsv  one row per dead level: its character and the letters it
                  composes into characters of the code page

A keyboard marked "typewriter quotes" (the international US keyboard that
Dutch writers use) has its acute and diaeresis dead keys stand for ' and "
(so dead key + space types them, as on that keyboard on other desktops)
instead of the accents themselves, and AltGr no longer repeats ' and " on
their key.

Needs the Debian packages xkb-data, libxkbcommon0 and libx11-data (the
composition table). For the keyboards that make-layouts.py reads from the
shared tables, this script writes the same tables.

Usage: make-xkb-tables.py OUTPUT_DIR [TABLE...]
  e.g. tools/layouts/make-xkb-tables.py tools/layouts/tables
  writes the tables of every keyboard below, or only of those named.
"""

import ctypes
import os
import sys

KEYBOARDS = [
    # table, layout, variant, code page, typewriter quotes
    ("en-dvorak", "us", "dvorak", "cp1252", False),
    ("en-colemak", "us", "colemak", "cp1252", False),
    # Portuguese (Portugal), Swedish, and the international US keyboard for
    # Dutch (the keyboard most Dutch writers use).
    ("pt", "pt", "", "cp1252", False),
    ("se", "se", "", "cp1252", False),
    ("nl", "us", "intl", "cp1252", True),
]

COMPOSE = "/usr/share/X11/locale/en_US.UTF-8/Compose"

# The keys read: scan code (set 1) and xkb's name; written in the order of
# the scan codes.
ROWS = [
    (41, "TLDE"), (2, "AE01"), (3, "AE02"), (4, "AE03"), (5, "AE04"), (6, "AE05"),
    (7, "AE06"), (8, "AE07"), (9, "AE08"), (10, "AE09"), (11, "AE10"), (12, "AE11"),
    (13, "AE12"), (16, "AD01"), (17, "AD02"), (18, "AD03"), (19, "AD04"), (20, "AD05"),
    (21, "AD06"), (22, "AD07"), (23, "AD08"), (24, "AD09"), (25, "AD10"), (26, "AD11"),
    (27, "AD12"), (43, "BKSL"), (30, "AC01"), (31, "AC02"), (32, "AC03"), (33, "AC04"),
    (34, "AC05"), (35, "AC06"), (36, "AC07"), (37, "AC08"), (38, "AC09"), (39, "AC10"),
    (40, "AC11"), (86, "LSGT"), (44, "AB01"), (45, "AB02"), (46, "AB03"), (47, "AB04"),
    (48, "AB05"), (49, "AB06"), (50, "AB07"), (51, "AB08"), (52, "AB09"), (53, "AB10"),
    (57, "SPCE"),
]
EVDEV_OFFSET = 8  # an evdev key code is the scan code plus 8
LEFT_SHIFT = 42 + EVDEV_OFFSET
RIGHT_ALT = 100 + EVDEV_OFFSET
LEVELS = ["unshifted", "shifted", "altgr", "altgr+shift"]

# The character a dead key stands for, and types with the space bar.
DEAD_CHARACTER = {
    "dead_grave": "`", "dead_acute": "´", "dead_circumflex": "^", "dead_tilde": "~",
    "dead_macron": "¯", "dead_breve": "˘", "dead_abovedot": "˙", "dead_diaeresis": "¨",
    "dead_abovering": "°", "dead_doubleacute": "˝", "dead_caron": "ˇ", "dead_cedilla": "¸",
    "dead_ogonek": "˛", "dead_belowdot": ".", "dead_hook": "", "dead_horn": "",
}


class RuleNames(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in
                ("rules", "model", "layout", "variant", "options")]


class Xkb:
    def __init__(self):
        lib = ctypes.CDLL("libxkbcommon.so.0")
        lib.xkb_context_new.restype = ctypes.c_void_p
        lib.xkb_context_new.argtypes = [ctypes.c_int]
        lib.xkb_keymap_new_from_names.restype = ctypes.c_void_p
        lib.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(RuleNames),
                                                  ctypes.c_int]
        lib.xkb_state_new.restype = ctypes.c_void_p
        lib.xkb_state_new.argtypes = [ctypes.c_void_p]
        lib.xkb_state_unref.argtypes = [ctypes.c_void_p]
        lib.xkb_state_update_key.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int]
        lib.xkb_state_key_get_one_sym.restype = ctypes.c_uint32
        lib.xkb_state_key_get_one_sym.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
        lib.xkb_keysym_get_name.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_size_t]
        lib.xkb_keysym_to_utf32.restype = ctypes.c_uint32
        lib.xkb_keysym_to_utf32.argtypes = [ctypes.c_uint32]
        lib.xkb_keysym_from_name.restype = ctypes.c_uint32
        lib.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.lib = lib
        self.context = lib.xkb_context_new(0)
        if not self.context:
            sys.exit("libxkbcommon: no context")

    def keymap(self, layout, variant):
        names = RuleNames(b"evdev", b"pc105", layout.encode(), variant.encode(),
                          b"lv3:ralt_switch")
        keymap = self.lib.xkb_keymap_new_from_names(self.context, ctypes.byref(names), 0)
        if not keymap:
            sys.exit(f"libxkbcommon: no keymap {layout}({variant})")
        return keymap

    def symbol(self, keymap, scan, shift, altgr):
        """The key symbol of a key with the modifiers held."""
        state = self.lib.xkb_state_new(keymap)
        held = ([LEFT_SHIFT] if shift else []) + ([RIGHT_ALT] if altgr else [])
        for key in held:
            self.lib.xkb_state_update_key(state, key, 1)
        sym = self.lib.xkb_state_key_get_one_sym(state, scan + EVDEV_OFFSET)
        self.lib.xkb_state_unref(state)
        return sym

    def name(self, sym):
        buffer = ctypes.create_string_buffer(64)
        self.lib.xkb_keysym_get_name(sym, buffer, len(buffer))
        return buffer.value.decode()

    def char(self, sym):
        code = self.lib.xkb_keysym_to_utf32(sym)
        return chr(code) if code >= 0x20 and code != 0x7F else ""

    def char_of_name(self, name):
        return self.char(self.lib.xkb_keysym_from_name(name.encode(), 0))


def in_codepage(ch, codepage):
    try:
        ch.encode(codepage)
        return ch != ""
    except UnicodeEncodeError:
        return False


def read_compose(xkb):
    """dead key symbol -> [(letter, composed)] in the file's order."""
    table = {}
    with open(COMPOSE, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("<dead_"):
                continue
            keys, _, result = line.partition(":")
            keys = keys.split()
            if len(keys) != 2:
                continue
            dead, base = keys[0].strip("<>"), keys[1].strip("<>")
            composed = result.split('"')[1] if result.count('"') >= 2 else ""
            letter = xkb.char_of_name(base)
            if len(letter) == 1 and letter.isalpha() and len(composed) == 1:
                table.setdefault(dead, []).append((letter, composed))
    return table


def write_tables(xkb, compose, output, table, layout, variant, codepage, quotes):
    keymap = xkb.keymap(layout, variant)
    dead_character = dict(DEAD_CHARACTER)
    if quotes:
        dead_character.update({"dead_acute": "'", "dead_diaeresis": '"'})
    title = f"{layout}({variant})" if variant else layout
    full = [f"# xkb {title}, code page {codepage}",
            "scancode\txkb_key\tunshifted\tshifted\ttype\tunshifted_keysym\tshifted_keysym\t"
            "dead\taltgr\taltgr_shift\tin_codepage"]
    dead_rows = ["scancode\txkb_key\tlevel\tkeysym\tspacing_char\t"
                 f"composes (in code page {codepage})"]
    for scan, key in sorted(ROWS):
        syms = [xkb.symbol(keymap, scan, shift, altgr)
                for altgr in (False, True) for shift in (False, True)]
        names = [xkb.name(sym) for sym in syms]
        chars = []
        dead = []
        for level, name, sym in zip(LEVELS, names, syms):
            if name.startswith("dead_"):
                dead.append(level)
                spacing = dead_character.get(name, "")
                chars.append(spacing)
                pairs = [f"{a}={b}" for a, b in compose.get(name, [])
                         if in_codepage(b, codepage)]
                if spacing:
                    pairs.append(f"space={spacing}")
                composes = " ".join(pairs) or "(no composition table)"
                dead_rows.append(f"{scan}\t{key}\t{level}\t{name}\t{spacing}\t{composes}")
            else:
                chars.append(xkb.char(sym))
        if quotes and names[:2] == ["dead_acute", "dead_diaeresis"]:
            for level in (2, 3):
                if chars[level] == chars[level - 2]:
                    chars[level] = ""
        plain, shifted = chars[0], chars[1]
        if key == "SPCE":
            kind = "space"
        elif plain.isalpha() and shifted == plain.upper() and plain != shifted:
            kind = "letter"
        else:
            kind = "sign"
        if key == "LSGT":
            kind = "iso102:" + kind
        marks = "".join("y" if in_codepage(ch, codepage) else "n" for ch in (plain, shifted))
        full.append("\t".join([str(scan), key, plain, shifted, kind, names[0], names[1],
                               ",".join(dead) or "-", chars[2], chars[3], marks]))
    for suffix, lines in (("full", full), ("dead", dead_rows)):
        path = os.path.join(output, f"{table}.{suffix}.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(f"{path}: {len(lines) - 1} rows")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    output, wanted = sys.argv[1], sys.argv[2:]
    unknown = set(wanted) - {keyboard[0] for keyboard in KEYBOARDS}
    if unknown:
        sys.exit(f"no keyboard {' '.join(sorted(unknown))}\n{__doc__}")
    os.makedirs(output, exist_ok=True)
    xkb = Xkb()
    compose = read_compose(xkb)
    for table, layout, variant, codepage, quotes in KEYBOARDS:
        if not wanted or table in wanted:
            write_tables(xkb, compose, output, table, layout, variant, codepage, quotes)


if __name__ == "__main__":
    main()
