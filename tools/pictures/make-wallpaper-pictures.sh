#!/bin/sh
# Draws the pictures built into the program (resources/pictures):
#   DefaultWallpaper.jpg  the start wallpaper: a calm blue-green gradient with
#                         soft light, 1024 x 768
#   Logotype.png          the program's name on a transparent ground, drawn over
#                         the bottom-right corner of the wallpaper
# Needs ImageMagick and the Liberation fonts (fonts-liberation).
#
# usage: tools/pictures/make-wallpaper-pictures.sh [source root]
set -eu

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
out="$root/resources/pictures"
font=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
mkdir -p "$out"

# Four soft colours blended smoothly over the whole picture (deep blue at the
# top left, teal at the bottom right, a lighter haze between), with a faint
# grain so that large flat areas do not band.
convert -size 1024x768 xc: -sparse-color Shepards \
    '0,0 #1d3557  1023,0 #24506e  300,420 #3d7f95  0,767 #245f72  1023,767 #2a8a8a' \
    -attenuate 0.25 +noise Gaussian -blur 0x0.8 \
    -strip -sampling-factor 4:2:0 -quality 90 "$out/DefaultWallpaper.jpg"

# The name in white with a soft dark shadow, on a transparent ground, and a
# thin underline.
convert -size 260x80 xc:none \
    \( -size 260x80 xc:none -font "$font" -pointsize 44 -fill '#00000090' \
       -annotate +24+54 'Kexora' -blur 0x3 \) -compose over -composite \
    -font "$font" -pointsize 44 -fill '#ffffffe0' -annotate +22+52 'Kexora' \
    -fill '#ffffffa0' -draw 'rectangle 24,62 182,64' \
    -strip "PNG32:$out/Logotype.png"

for f in "$out/DefaultWallpaper.jpg" "$out/Logotype.png"; do
    echo "$f: $(identify -format '%wx%h' "$f"), $(stat -c %s "$f") bytes"
done
