#!/bin/sh
# Compiles the two-page test manual in small-manual/ into Small.chm, which is
# committed beside it (chmcmd, Debian package fp-utils, is not installed by
# scripts/install-deps.sh).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
cp -R "$HERE/small-manual/." "$WORK/"
(cd "$WORK" && chmcmd --verbosity 1 Small.hhp >/dev/null)
cp "$WORK/Small.chm" "$HERE/Small.chm"
echo "wrote $HERE/Small.chm ($(wc -c <"$HERE/Small.chm") bytes)"
