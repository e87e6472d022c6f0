#!/bin/sh
# Compiles the user manual in manual/ into data/Manual.chm, which is committed
# (the build copies data/ beside the executable), then reads the result back
# with chmlib to make sure every page and picture and the default topic resolve.
#
# usage: tools/manual/make-manual.sh [OUTPUT.chm]
#
# Needs chmcmd (Debian package fp-utils) and python3; the check needs a C
# compiler and libchm-dev (scripts/install-deps.sh installs it). The pictures
# in manual/images/ are drawn by tools/manual/make-pictures.py and committed;
# run that first when a picture changes.
#
# The pages are written in UTF-8. In the compiled file every character
# outside ASCII becomes a numeric character reference, so any reader shows
# the pages alike whatever encoding it assumes.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SRC=$ROOT/manual
OUT=${1:-$ROOT/data/Manual.chm}
CHMCMD=${CHMCMD:-chmcmd}

if ! command -v "$CHMCMD" >/dev/null 2>&1; then
    echo "$0: $CHMCMD not found (Debian package fp-utils)" >&2
    exit 2
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

# Every file of the sources must be named in the project, and every file the
# project names must exist.
listed=$(sed -n '/^\[FILES\]/,/^\[/p' "$SRC/Manual.hhp" | grep -v '^\[' | grep -v '^$' | sort)
present=$(cd "$SRC" && find . -type f \( -name '*.html' -o -name '*.css' -o -name '*.png' \) | sed 's|^\./||' | sort)
if [ "$listed" != "$present" ]; then
    echo "$0: the [FILES] of Manual.hhp and the files in manual/ differ:" >&2
    printf '%s\n' "$listed" >"$WORK/listed"
    printf '%s\n' "$present" >"$WORK/present"
    diff "$WORK/listed" "$WORK/present" >&2 || true
    exit 1
fi

mkdir "$WORK/src"
cp -R "$SRC/." "$WORK/src/"
python3 - "$WORK/src" <<'EOF'
import pathlib, sys
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix.lower() in (".html", ".hhc", ".hhk", ".css"):
        text = path.read_text(encoding="utf-8")
        path.write_text("".join(c if ord(c) < 128 else "&#%d;" % ord(c) for c in text), encoding="ascii")
EOF

(cd "$WORK/src" && "$CHMCMD" --verbosity 1 Manual.hhp) >"$WORK/chmcmd.log" 2>&1 || {
    cat "$WORK/chmcmd.log" >&2
    echo "$0: chmcmd failed" >&2
    exit 1
}
if grep -i -E 'error|not found|missing' "$WORK/chmcmd.log" >/dev/null; then
    cat "$WORK/chmcmd.log" >&2
    echo "$0: chmcmd reported problems" >&2
    exit 1
fi
mkdir -p "$(dirname "$OUT")"
cp "$WORK/src/Manual.chm" "$OUT"
echo "wrote $OUT ($(wc -c <"$OUT") bytes)"

# Read it back the way the program does.
if [ -f /usr/include/chm_lib.h ] && command -v cc >/dev/null 2>&1; then
    cc -O2 -Wall -o "$WORK/chm-check" "$ROOT/tools/manual/chm-check.c" -lchm
    set --
    for f in $listed; do
        set -- "$@" "/$f"
    done
    "$WORK/chm-check" "$OUT" "$@" /Manual.hhc /Manual.hhk
else
    echo "$0: libchm-dev or a C compiler is missing; the result was not read back" >&2
fi
