#!/usr/bin/env python3
"""Writes the seed corpus (fuzz/corpus/<target>/) and the regression inputs
(fuzz/regression/<target>/) of the fuzz targets. The files are committed; run
this again only to change them.

Usage: fuzz/make-seeds.py
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER_SIZE = 2568
LEVEL_MASK = 0x5A
CHAR_MASK = 0xA7


def write(kind, target, name, data):
    folder = os.path.join(HERE, kind, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def base(records, depth, charset=0, letters=b""):
    header = bytearray(HEADER_SIZE)
    header[0] = 7
    header[1:8] = b"English"
    header[256] = charset
    # the alphabet: a character list and an index table
    header[257] = len(letters)
    for i, ch in enumerate(letters):
        header[258 + i] = ch
        header[513 + ch] = i + 1
    struct.pack_into("<i", header, 2308, depth)
    body = b"".join(struct.pack("<BBi", level ^ LEVEL_MASK, ch ^ CHAR_MASK, count)
                    for level, ch, count in records)
    return bytes(header) + body


def counts_base(text, depth):
    counts = {}
    ring = text + text[:depth - 1]
    for i in range(len(ring) - depth + 1):
        seq = ring[i:i + depth].encode("cp1252")
        counts[seq] = counts.get(seq, 0) + 1
    records = []

    def emit(prefix, level):
        children = sorted({s[level - 1] for s in counts if s.startswith(prefix)})
        for ch in children:
            p = prefix + bytes([ch])
            total = sum(c for s, c in counts.items() if s.startswith(p))
            records.append((level, ch, total))
            if level < depth:
                emit(p, level + 1)

    emit(b"", 1)
    return base(records, depth, letters=bytes(sorted({c for s in counts for c in s})))


def repeated_siblings(repeats):
    records = []
    for _ in range(repeats):
        records += [(1, ord("b"), 0), (2, ord("a"), 1)]
    records += [(1, ord("a"), 0), (2, ord(" "), 1), (1, ord(" "), 0), (2, ord("a"), 1)]
    return base(records, 2)


def wide_alternating():
    records = []
    for ch in range(1, 256):
        if ch in (ord("a"), ord(" ")):
            continue
        records += [(1, ch, 0), (2, ord("a"), 1)]
    records += [(1, ord("a"), 0), (2, ord(" "), 1), (1, ord(" "), 0), (2, ord("a"), 1)]
    return base(records, 2)


# --- base ---
write("corpus", "base", "depth4", counts_base("the cat sees all the tall trees. a bee sees the ball. ", 4))
write("corpus", "base", "depth2", counts_base("abba baab abab ", 2))
write("corpus", "base", "depth1", base([(1, ord("a"), 3), (1, ord("b"), 1), (1, ord(" "), 1)], 1))
write("regression", "base", "repeated-siblings-1000", repeated_siblings(1000))
write("regression", "base", "wide-alternating", wide_alternating())
write("regression", "base", "header-only", base([], 4))
write("regression", "base", "skipped-level", base([(1, ord("a"), 0), (3, ord("b"), 4)], 2))

# --- layout (first byte: the code page, 0 = the file's own, 2 = 1251, 3 = 1252) ---
english = ('<?xml version="1.0" encoding="windows-1252"?>\n<keyboard>\n  <buttons>\n'
           '    <button sc="2" type="sign" value="1" shiftvalue="!"/>\n'
           '    <button sc="30" type="letter" value="a" shiftvalue="A"/>\n'
           '    <button sc="57" type="sign" value=" " shiftvalue=" " caption="Space"/>\n'
           '  </buttons>\n</keyboard>\n')
write("corpus", "layout", "english", b"\x00" + english.encode("cp1252"))
russian = english.replace("windows-1252", "windows-1251").replace('value="a" shiftvalue="A"',
                                                                   'value="ф" shiftvalue="Ф"')
write("corpus", "layout", "russian", b"\x02" + russian.encode("cp1251"))
write("corpus", "layout", "french", b"\x03" + english.replace('value="1"', 'value="&amp;"')
      .replace('shiftvalue="!"', 'shiftvalue="é"').encode("cp1252"))
write("corpus", "layout", "dead-keys",
      b"\x03<keyboard><buttons><b sc=\"26\" value=\"^\" shiftvalue=\"&#168;\" altgrvalue=\"[\" "
      b"dead=\"value shiftvalue\"/><b sc=\"86\" value=\"&lt;\" altgrvalue=\"|\"/></buttons>"
      b"<deadkeys><d char=\"^\" compose=\"a&#226; e&#234;\"/><d char=\"&#168;\" "
      b"compose=\"e\xEB\"/></deadkeys></keyboard>")
write("regression", "layout", "reference-cyrillic",
      b"\x02<keyboard><buttons><b sc=\"16\" value=\"&#1103;\" caption=\"&#x42F;\"/></buttons></keyboard>")
write("regression", "layout", "reference-latin",
      b"\x03<keyboard><buttons><b sc=\"18\" value=\"e\" caption=\"&#233;\"/></buttons></keyboard>")
write("regression", "layout", "utf8-declared",
      b"\x02" + '<?xml version="1.0" encoding="UTF-8"?><keyboard><buttons>'
      '<b sc="16" value="я" caption="Я"/></buttons></keyboard>'.encode("utf-8"))
write("regression", "layout", "not-in-code-page",
      b"\x03<keyboard><buttons><b sc=\"16\" value=\"&#1103;\"/></buttons></keyboard>")
write("regression", "layout", "bad-utf8",
      b"\x03\xEF\xBB\xBF<keyboard><buttons><b sc=\"16\" value=\"\xC0\xAF\"/></buttons></keyboard>")

# --- ini (a file, then NUL, section, NUL, key, NUL, value) ---
profile = ("[StartForm]\r\nLevel=2\r\nLanguage=English\r\n\r\n[SessionForm]\r\nKeyboard.Visible=1\r\n"
           "Keyboard.BorderColor=$808080\r\nTask.Length=78\r\nMetronome.Tempo=1.5\r\n")
write("corpus", "ini", "profile", profile)
write("corpus", "ini", "set", "[Main]\nk=old\n\x00Main\x00New\x00 \"value\" ")
write("corpus", "ini", "bom-comments", "\ufeff; comment\r\n[Main]\r\nA = \"1\" \r\n[main]\r\nB=2")
write("regression", "ini", "equals-in-key", "[Main]\r\nk=old\r\n\x00Main\x00k=a\x00v")
write("regression", "ini", "bracket-in-section", "[Main]\r\nk=old\r\n\x00Ma]in\x00k\x00v")
write("regression", "ini", "key-like-section", "[Main]\r\n\x00Main\x00[k\x00v")
write("regression", "ini", "key-like-comment", "[Main]\r\n\x00Main\x00;k\x00v")
write("regression", "ini", "line-break-in-name", "[Main]\r\n\x00Ma\nin\x00k\nj\x00v")
write("regression", "ini", "no-numbers",
      "[Main]\r\nTask.Length=abc\r\nTwice=--5\r\nMixed=+-5\r\n[SessionForm]\r\nKeyboard.BorderColor=$GG\r\n"
      "\x00Main\x00x\x00--5")

# --- language file ---
write("corpus", "language_file", "cp1251",
      "[General]\r\nCharset=204\r\n[FuzzForm]\r\nCaption=Окно\r\nlbTitle.Caption=Привет//мир\r\n"
      "lbItems.Items=Один//Два\r\ncbRange.Items=А//Б\r\nbtStart.Hint=Начать\r\n"
      "Message.Version=Версия\r\n".encode("cp1251"))
write("corpus", "language_file", "utf8-bom",
      "\ufeff[FuzzForm]\r\nmmPlain.Lines=a//b\r\nmmNotes.Lines=c//d\r\ngbLevel.Caption=Ελληνικά\r\n"
      "mnMain.Caption=M\r\nacExit.Caption=X\r\nMessage.Error=\r\n")
write("regression", "language_file", "text-edit-lines", "[FuzzForm\nmmNotes.Lines=")
write("regression", "language_file", "plain-text-edit-lines", "[FuzzForm]\nmmPlain.Lines=\nmmNotes.Lines=x//y\n")

# --- code pages ---
write("corpus", "codepage", "mixed", "plain ascii, ёж€𝄞, café, Ελληνικά")
write("corpus", "codepage", "cp1252-bytes", b"caf\xe9 \x80 \x81 \x9f")
write("regression", "codepage", "overlong-slash", b"a\xC0\xAFb")
write("regression", "codepage", "surrogate", b"\xED\xA0\x80")
write("regression", "codepage", "beyond-10ffff", b"\xF4\x90\x80\x80")
write("regression", "codepage", "overlong-4", b"\xF0\x8F\xBF\xBF")

# --- base builder (first byte: code page, second: depth - 1) ---
write("corpus", "basebuild", "english", b"\x00\x03" + b"The cat sees all the tall trees.\nA bee sees the ball.\n")
write("corpus", "basebuild", "russian", b"\x01\x02" + "Мама мыла раму. Рама была чистой.\n".encode("utf-8"))
write("regression", "basebuild", "overlong", b"\x00\x01ab/ab\xC0\xAFab ab ab/ab")
write("regression", "basebuild", "surrogates", b"\x00\x00abab\xED\xA0\x80ab\xF4\x90\x80\x80b")

# --- statistics files ---
write("corpus", "statistic_file", "session", "*\r\n*\r\n2350\tt\tt\r\n180\th\tj\r\n260\th\th\r\n*\r\n")
write("corpus", "statistic_file", "lf-and-tabs", "*\n7\t\t\tx\n12\ta\ta\n")
write("regression", "statistic_file", "huge-intervals",
      "*\r\n1\ta\ta\r\n2147483647\ta\ta\r\n2147483647\ta\ta\r\n2147483647\ta\ta\r\n")
write("regression", "statistic_file", "backwards",
      "*\r\n5000\ta\ta\r\n-6000\tb\tb\r\n10\tc\tc\r\n")
write("regression", "statistic_file", "beyond-32-bits", "*\r\n4294967295\ta\ta\r\n")
write("regression", "statistic_file", "double-sign", "*\r\n--5\ta\ta\r\n")
# found by fuzzing: counted intervals that are all 0 made the stability 0 / 0
write("regression", "statistic_file", "zero-intervals", "*\r\n5000\ta\ta\r\n0\ta\ta\r\n0\ta\ta\r\n0\ta\ta")
write("regression", "statistic_file", "fast-keys", "*\r\n1\ta\ta\r\n1\ta\ta\r\n" + "0\ta\ta\r\n" * 3000)
