#!/usr/bin/env bash
# Makes the pictures of the pictures example with ImageMagick and netpbm:
# one picture of each format the player reads.
# Needs: imagemagick, netpbm. Writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The scene (ILBM, 256 colours): sky, hills and a sun.
convert -size 320x240 gradient:'#1838a0-#f0a060' \
  -fill '#f8e858' -draw 'circle 240,70 240,40' \
  -fill '#2f7a32' -draw 'ellipse 90,250 170,90 0,360' \
  -fill '#1f5a24' -draw 'ellipse 260,260 150,80 0,360' \
  -depth 8 "ppm:$tmp/scene.ppm"
pnmquant -quiet 256 "$tmp/scene.ppm" > "$tmp/scene256.ppm"
ppmtoilbm -maxplanes 8 "$tmp/scene256.ppm" > scene.iff 2>/dev/null

# Tiles (BMP): a 32 x 32 brick.
convert -size 32x32 xc:'#a04828' -fill '#d8c8b0' \
  -draw 'rectangle 0,15 31,16' -draw 'rectangle 15,0 16,15' -draw 'rectangle 0,31 31,31' \
  BMP3:tiles.bmp

# A badge with an alpha channel (PNG).
convert -size 64x64 xc:none -fill '#ffffffc0' -draw 'circle 32,32 32,2' \
  -fill '#d02020' -draw 'circle 32,32 32,12' -fill white -draw 'rectangle 22,29 42,35' \
  -define png:color-type=6 badge.png

# A photo-like picture (JPEG).
convert -seed 7 -size 96x72 plasma:'#306090-#e0c040' -blur 0x1 -quality 85 photo.jpg
