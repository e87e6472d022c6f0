#!/bin/sh
# Gathers the corpora of Polish, Portuguese, Dutch and Swedish from Debian
# packages and cleans them (tools/corpora/clean.py); copies the Czech and
# Italian corpora, cleaned the same way before, from SHARED_DIR. The texts
# go to OUTPUT_DIR, outside the repository: only the bases built from them
# are shipped.
#
# usage: tools/corpora/gather.sh OUTPUT_DIR [SHARED_DIR]
#   SHARED_DIR: the folder of the cleaned corpora (default ../shared/languages/corpora
#   beside the repository). Needs apt-get (the Debian 12 package lists) and dpkg-deb.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 OUTPUT_DIR [SHARED_DIR]" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
OUT=$(cd "$1" && pwd)
SHARED=${2:-$ROOT/../shared/languages/corpora}
WORK=$OUT/src

PACKAGES="fortunes-pl manpages-pl debian-edu-doc-legacy-pl libreoffice-help-pl
debian-reference-pt debian-faq-pt debian-edu-doc-pt-pt debian-edu-doc-legacy-pt-pt libreoffice-help-pt
manpages-nl debian-faq-nl aptitude-doc-nl debian-edu-doc-nl libreoffice-help-nl
cfi-sv manpages-sv lifelines-doc-sv debian-edu-doc-legacy-sv libreoffice-help-sv
gnome-user-docs debian-handbook"

mkdir -p "$WORK/debs" "$WORK/root"
cd "$WORK/debs"
for p in $PACKAGES; do
    if ! ls "${p}"_*.deb >/dev/null 2>&1; then
        apt-get download "$p"
    fi
done
for deb in "$WORK"/debs/*.deb; do
    p=$(basename "$deb" | cut -d_ -f1)
    rm -rf "$WORK/root/$p"
    mkdir -p "$WORK/root/$p"
    dpkg-deb -x "$deb" "$WORK/root/$p"
done

python3 "$ROOT/tools/corpora/clean.py" "$WORK/root" "$OUT" pl pt nl sv
for lang in cs it; do
    cp "$SHARED/$lang.utf8.txt" "$OUT/$lang.utf8.txt"
done
