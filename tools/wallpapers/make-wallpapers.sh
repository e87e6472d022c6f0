#!/bin/sh
# Makes the shipped wallpapers in data/Environment/Wallpapers from photographs
# of Debian's mate-backgrounds package (GPL-2+; authors in DATA-LICENSES.md):
# each is scaled to cover 1024 x 768, cropped at the centre and written as a
# JPEG under 250 KB. Needs apt-get (download only, nothing is installed) and
# ImageMagick.
#
# usage: tools/wallpapers/make-wallpapers.sh [source root]
set -eu

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
out="$root/data/Environment/Wallpapers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && apt-get download mate-backgrounds >/dev/null)
dpkg-deb -x "$work"/mate-backgrounds_*.deb "$work/pkg"
src="$work/pkg/usr/share/backgrounds/mate/nature"

mkdir -p "$out"
limit=250000
for name in Aqua Dune FreshFlower Garden LadyBird RainDrops Storm TwoWings; do
    target="$out/$name.jpg"
    for quality in 88 84 80 76 72 68 64; do
        convert "$src/$name.jpg" -auto-orient -colorspace sRGB \
            -resize '1024x768^' -gravity center -extent 1024x768 \
            -strip -interlace none -sampling-factor 4:2:0 -quality "$quality" "$target"
        if [ "$(stat -c %s "$target")" -lt "$limit" ]; then
            break
        fi
    done
    echo "$target: $(identify -format '%wx%h' "$target"), $(stat -c %s "$target") bytes, quality $quality"
done
