#!/bin/sh
# Writes the layout tables of the keyboards that the shared language material
# lacks, from the system's X keyboard data (Debian package xkb-data, MIT
# licence), into tools/layouts/tables/, where make-layouts.py finds them:
# Portuguese (Portugal), Swedish, and the international US keyboard for Dutch
# (the keyboard most Dutch writers use).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$HERE/tables
python3 "$HERE/xkb-tables.py" pt pt cp1252 "$OUT"
python3 "$HERE/xkb-tables.py" se se cp1252 "$OUT"
python3 "$HERE/xkb-tables.py" --typewriter-quotes 'us(intl)' nl cp1252 "$OUT"
