#!/bin/sh
# Makes the Windows program icon, ui/win32/glintmark.ico, from
# data/icons/glintmark.png: the sizes that Windows shows in lists and title
# bars scaled down, and the 256-pixel picture as it is. Needs ImageMagick and
# icoutils (scripts/install-deps.sh windows screenshot).
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 20 24 32 40 48 64; do
    convert data/icons/glintmark.png -resize "${size}x$size" "PNG32:$work/$size.png"
done
icotool --create --output=ui/win32/glintmark.ico "$work"/16.png "$work"/20.png "$work"/24.png "$work"/32.png \
    "$work"/40.png "$work"/48.png "$work"/64.png --raw=data/icons/glintmark.png
