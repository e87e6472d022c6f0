#!/usr/bin/env python3
"""Turns the documents of unpacked Debian packages into one clean text per
language, as the language-base builder wants it: UTF-8, one paragraph or
sentence per line.

Cleaning: markup, roff requests and fortune separators out; typographic
quotes, dashes, ellipses and non-breaking spaces turned into the keyboard's own
characters; white space collapsed; duplicate lines dropped; and every line
dropped that holds a character outside the language's code page, a sign that
belongs to commands or markup rather than prose ({ } < > = $ / \\ | _ @ # * [ ]
` ~ ^), a command's option (-x, --name), one character four times in a row
or a letter three times, fewer than four words, or more English than the language's own small
words (documentation translations leave some paragraphs untranslated). The
office suite's help is long and repetitive: at most LIMIT characters of it are
taken.

Usage: clean.py PACKAGES_DIR OUTPUT_DIR [LANG ...]
  PACKAGES_DIR holds one folder per package, unpacked with dpkg-deb -x
  (tools/corpora/gather.sh does both steps). Writes OUTPUT_DIR/LANG.utf8.txt
  for pl, pt, nl and sv (or the languages named).
"""

import glob
import gzip
import html.parser
import os
import re
import sys
import unicodedata

# Per language: its code page and its sources (package, file pattern inside
# the package, kind of document). Fortune files that quote copyrighted books
# are left out.
FORTUNES_PL_SKIPPED = {"pratchett", "sapkowski", "puchatek", "stachura", "seneka",
                       "rzewski", "7thguard", "x-avalon", "wieza-pilot"}

LANGUAGES = {
    "pl": ("cp1250", [
        ("fortunes-pl", "usr/share/games/fortunes/pl/*", "fortune"),
        ("manpages-pl", "usr/share/man/pl/man*/*.gz", "man"),
        ("gnome-user-docs", "usr/share/help/pl/*/*.page", "mallard"),
        ("debian-handbook", "usr/share/doc/debian-handbook/html/pl-PL/*.html", "html"),
        ("debian-edu-doc-legacy-pl", "usr/share/doc/debian-edu-doc-legacy-pl/*.html", "html"),
        ("libreoffice-help-pl", "usr/share/libreoffice/help/pl/text/*/*.html", "html"),
        ("libreoffice-help-pl", "usr/share/libreoffice/help/pl/text/*/*/*.html", "html"),
    ]),
    "pt": ("cp1252", [
        ("debian-reference-pt", "usr/share/debian-reference/*.pt.html", "html"),
        ("debian-faq-pt", "usr/share/doc/debian/FAQ/pt/*.html", "html"),
        ("debian-edu-doc-pt-pt", "usr/share/doc/debian-edu-doc-pt-pt/*.html", "html"),
        ("debian-edu-doc-legacy-pt-pt", "usr/share/doc/debian-edu-doc-legacy-pt-pt/*.html", "html"),
        ("gnome-user-docs", "usr/share/help/pt/*/*.page", "mallard"),
        ("libreoffice-help-pt", "usr/share/libreoffice/help/pt/text/*/*.html", "html"),
        ("libreoffice-help-pt", "usr/share/libreoffice/help/pt/text/*/*/*.html", "html"),
    ]),
    "nl": ("cp1252", [
        ("manpages-nl", "usr/share/man/nl/man*/*.gz", "man"),
        ("debian-faq-nl", "usr/share/doc/debian/FAQ/nl/*.html", "html"),
        ("aptitude-doc-nl", "usr/share/doc/aptitude/html/nl/*.html", "html"),
        ("debian-edu-doc-nl", "usr/share/doc/debian-edu-doc-nl/*.html", "html"),
        ("gnome-user-docs", "usr/share/help/nl/*/*.page", "mallard"),
        ("debian-handbook", "usr/share/doc/debian-handbook/html/nl-NL/*.html", "html"),
        ("libreoffice-help-nl", "usr/share/libreoffice/help/nl/text/*/*.html", "html"),
        ("libreoffice-help-nl", "usr/share/libreoffice/help/nl/text/*/*/*.html", "html"),
    ]),
    "sv": ("cp1252", [
        ("cfi-sv", "usr/share/doc/cfi-sv/*.html", "html"),
        ("manpages-sv", "usr/share/man/sv/man*/*.gz", "man"),
        ("lifelines-doc-sv", "usr/share/doc/lifelines-doc-sv/*.html", "html"),
        ("debian-edu-doc-legacy-sv", "usr/share/doc/debian-edu-doc-legacy-sv/*.html", "html"),
        ("gnome-user-docs", "usr/share/help/sv/*/*.page", "mallard"),
        ("debian-handbook", "usr/share/doc/debian-handbook/html/sv-SE/*.html", "html"),
        ("libreoffice-help-sv", "usr/share/libreoffice/help/sv/text/*/*.html", "html"),
        ("libreoffice-help-sv", "usr/share/libreoffice/help/sv/text/*/*/*.html", "html"),
    ]),
}

# The most frequent short words: a line needs more of its own language's than
# of English ones (an untranslated paragraph has none of its own).
ENGLISH = set("a the and of to is in that for with you this are be it on by as or from "
              "not can if which when your will have has an".split())
OWN_WORDS = {
    "pl": set("i w na z się nie do to że jest o jak co po za od tak przez dla lub "
              "jeśli może są aby ale oraz tym być które który".split()),
    "pt": set("de a o que e do da em um para é com não uma os no se na por mais as "
              "dos como mas ao ele das seu sua ou quando pode".split()),
    "nl": set("de het een en van in is dat op te zijn voor met niet er aan als ook "
              "door om kan bij of u je wordt worden deze die".split()),
    "sv": set("och i att det som en på är av för med till den har inte om ett de "
              "jag så kan eller du var men från vid när".split()),
}

LIMIT = 600_000

TYPOGRAPHIC = {
    "\u201c": '"', "\u201d": '"', "\u201e": '"', "\u201f": '"', "\u00ab": '"', "\u00bb": '"',
    "\u2033": '"', "\u2039": "'", "\u203a": "'",
    "\u2018": "'", "\u2019": "'", "\u201a": "'", "\u201b": "'", "\u2032": "'", "\u00b4": "'",
    "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-", "\u2014": "-", "\u2015": "-",
    "\u2212": "-",
    "\u2026": "...",
    "\u00a0": " ", "\u2002": " ", "\u2003": " ", "\u2009": " ", "\u200a": " ", "\u202f": " ",
    "\u2007": " ", "\u2008": " ", "\t": " ",
    "\u00ad": "", "\u200b": "", "\u200c": "", "\u200d": "", "\ufeff": "",
}
TYPOGRAPHIC_RE = re.compile("|".join(re.escape(k) for k in TYPOGRAPHIC))
TECHNICAL = set("{}<>=$/\\|_@#*[]`~^")
# A character four times in a row ("....") or a letter three times ("elller",
# "USSS", "www") is noise or a typing slip, not writing; the text generator's
# harder levels, which seek out rare sequences, would also run on in it.
RUN_RE = re.compile(r"(.)\1{3}|([^\W\d_])\2\2")
# A command's option ("-H", "--reference"): a manual page's line, not prose.
OPTION_RE = re.compile(r"(?:^|\s)--?[^\W\d_]")
WORD_RE = re.compile(r"[^\W\d_]+(?:'[^\W\d_]+)?")


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


# ---- fortunes: one fortune per line, its attribution left out -------------------

def fortune_paragraphs(text):
    for block in re.split(r"^%\s*$", text, flags=re.M):
        lines = [ln for ln in block.splitlines()
                 if not re.match(r"\s*(--|\u2014|\u2013)\s", ln)]
        yield " ".join(lines)


# ---- manual pages: the text of roff, requests and escapes out --------------------

ROFF_NAMED = {"em": "-", "en": "-", "hy": "-", "lq": '"', "rq": '"', "Lq": '"', "Rq": '"',
              "oq": "'", "cq": "'", "aq": "'", "dq": '"', "bu": "*", "co": "(C)", "rg": "(R)",
              "tm": "(TM)", "mi": "-", "ti": "~", "ha": "^", "aa": "'", "ga": "`"}
FONT_MACROS = {"B", "I", "SM", "SB"}
ALTERNATING = {"BR", "BI", "IB", "IR", "RB", "RI"}
BREAKS = {"PP", "LP", "P", "TP", "IP", "HP", "sp", "br", "RS", "RE", "SH", "SS", "TQ", "in",
          "ti", "ce", "bp", "TH", "UR", "UE", "MT", "ME", "SY", "YS", "OP"}


def roff_escapes(s):
    s = re.sub(r"\\f(\[[^\]]*\]|\(..|.)", "", s)
    s = re.sub(r"\\s[+-]?\d", "", s)
    s = re.sub(r"\\\((..)", lambda m: ROFF_NAMED.get(m.group(1), "\x00"), s)
    s = re.sub(r"\\\[([^\]]*)\]", lambda m: ROFF_NAMED.get(m.group(1), "\x00"), s)
    s = re.sub(r"\\\*(\(..|\[[^\]]*\]|.)",
               lambda m: ROFF_NAMED.get(m.group(1).strip("([]"), ""), s)
    s = s.replace("\\-", "-").replace("\\&", "").replace("\\~", " ").replace("\\ ", " ")
    s = s.replace("\\e", "\\\\").replace("\\%", "").replace("\\|", "").replace("\\^", "")
    s = s.replace("\\c", "").replace("\\:", "").replace("\\0", " ")
    return s  # a stray backslash or \x00 is left for the line filter


def roff_arguments(rest):
    return [a.strip('"') for a in re.findall(r'"[^"]*"|\S+', rest)]


def man_paragraphs(text):
    paragraph, literal, tag_next = [], False, False
    for raw in text.splitlines():
        if raw.startswith(('.\\"', "'\\\"", '\\"')):
            continue
        if raw.startswith((".", "'")):
            name, _, rest = raw[1:].strip().partition(" ")
            if name in ("nf", "EX"):
                literal = True
            elif name in ("fi", "EE"):
                literal = False
            if name in FONT_MACROS or name in ALTERNATING:
                joiner = "" if name in ALTERNATING else " "
                line = joiner.join(roff_arguments(rest))
            else:
                if name in BREAKS or name in ("nf", "fi", "EX", "EE"):
                    if paragraph:
                        yield " ".join(paragraph)
                    paragraph = []
                    tag_next = name in ("TP", "TQ")
                continue
        else:
            line = raw
        if literal:
            continue
        line = roff_escapes(line)
        if tag_next:  # the tag of a .TP paragraph (an option, a name): not prose
            tag_next = False
            continue
        paragraph.append(line)
    if paragraph:
        yield " ".join(paragraph)


# ---- HTML and Mallard pages: the text of each block element ----------------------

BLOCKS = {"p", "li", "dd", "dt", "td", "th", "h1", "h2", "h3", "h4", "h5", "h6", "title",
          "blockquote", "caption", "figcaption", "div", "br", "tr", "ul", "ol", "dl", "table",
          "desc", "item", "section", "note", "tr", "body", "hr"}
SKIPPED = {"script", "style", "pre", "screen", "code", "info", "media", "cmd", "sys", "var", "tt", "kbd", "samp", "key", "keyseq", "gui", "guiseq",
           "file", "app", "head", "bookmark_value", "embedvar", "switchinline", "case",
           "defaultinline", "synopsis"}


class BlockText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks, self.current, self.skip = [], [], []

    def flush(self):
        if self.current:
            self.blocks.append("".join(self.current))
        self.current = []

    def handle_starttag(self, tag, attrs):
        tag = tag.split(":")[-1]
        if tag in SKIPPED:
            # An inline command or file name stays as a word of its sentence
            # only when it is text; its markup is dropped with the line.
            self.skip.append(tag)
            if tag in ("code", "cmd", "sys", "tt", "kbd", "samp", "key", "file", "var", "gui", "app", "keyseq", "guiseq", "embedvar",
                       "switchinline", "case", "defaultinline"):
                self.current.append("\x00")  # the sentence had a command in it: drop it
        elif tag in BLOCKS:
            self.flush()

    def handle_startendtag(self, tag, attrs):
        if tag.split(":")[-1] in BLOCKS:
            self.flush()

    def handle_endtag(self, tag):
        tag = tag.split(":")[-1]
        if self.skip and self.skip[-1] == tag:
            self.skip.pop()
        elif tag in BLOCKS:
            self.flush()

    def handle_data(self, data):
        if not self.skip:
            self.current.append(data)


def markup_paragraphs(text):
    parser = BlockText()
    parser.feed(text)
    parser.close()
    parser.flush()
    return parser.blocks


EXTRACT = {"fortune": fortune_paragraphs, "man": man_paragraphs, "html": markup_paragraphs,
           "mallard": markup_paragraphs}


# ---- cleaning ---------------------------------------------------------------------

def normalise(line):
    line = unicodedata.normalize("NFC", line)
    line = TYPOGRAPHIC_RE.sub(lambda m: TYPOGRAPHIC[m.group(0)], line)
    return " ".join(line.split())


def keep(line, codepage, lang):
    if not line or "\x00" in line or "\ufffd" in line:
        return False
    if any(ch in TECHNICAL for ch in line) or RUN_RE.search(line) or OPTION_RE.search(line):
        return False
    try:
        line.encode(codepage)
    except UnicodeEncodeError:
        return False
    if any(unicodedata.category(ch) == "Cc" for ch in line):
        return False
    words = [w.lower() for w in WORD_RE.findall(line)]
    if len(words) < 4:
        return False
    english = sum(w in ENGLISH for w in words)
    own = sum(w in OWN_WORDS[lang] for w in words)
    return own > english


def build(packages, lang):
    codepage, sources = LANGUAGES[lang]
    seen, lines, per_source = set(), [], {}
    for package, pattern, kind in sources:
        limit = LIMIT if package.startswith("libreoffice-help") else None
        files = sorted(glob.glob(os.path.join(packages, package, pattern)))
        if not files:
            sys.exit(f"{lang}: no files for {package} {pattern}")
        count = 0
        for path in files:
            name = os.path.basename(path)
            if kind == "fortune" and (name.endswith((".dat", ".u8")) or
                                      name in FORTUNES_PL_SKIPPED or os.path.getsize(path) == 0):
                continue
            for paragraph in EXTRACT[kind](read_text(path)):
                line = normalise(paragraph)
                if line in seen or not keep(line, codepage, lang):
                    continue
                if limit is not None and per_source.get(package, 0) + count > limit:
                    break
                seen.add(line)
                lines.append(line)
                count += len(line) + 1
        per_source[package] = per_source.get(package, 0) + count
    return lines, per_source


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    packages, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    for lang in sys.argv[3:] or sorted(LANGUAGES):
        lines, per_source = build(packages, lang)
        target = os.path.join(output, f"{lang}.utf8.txt")
        with open(target, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        total = sum(len(line) + 1 for line in lines)
        parts = ", ".join(f"{p} {n / 1000:.0f}k" for p, n in per_source.items())
        print(f"{target}: {len(lines)} lines, {total} characters ({parts})")


if __name__ == "__main__":
    main()
