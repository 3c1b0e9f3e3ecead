#!/usr/bin/env bash
# Makes the pictures and anims of the sprites example with ImageMagick and
# the toolchain's anim maker. Needs: imagemagick, a built kalimbra
# (KALIMBRA=path/to/kalimbra, default build/bin/kalimbra). Writes next to
# this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kalimbra="${KALIMBRA:-$here/../../build/bin/kalimbra}"
cd "$here"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A spinner: a yellow blade turning on black (black becomes transparent), 12 frames.
for i in $(seq 0 11); do
  angle=$((i * 30))
  convert -size 48x48 xc:black -fill '#f8d020' -stroke '#a06000' -strokewidth 2 \
    -draw "translate 24,24 rotate $angle rectangle -20,-5 20,5" \
    -fill '#e03010' -stroke none -draw 'circle 24,24 24,18' \
    "$tmp/spin-$(printf %02d "$i").png"
done
"$kalimbra" anim -o spinner.anim "$tmp"/spin-*.png

# A walker: a small figure striding on a sky gradient, 8 frames (as a GIF
# first, which the anim maker splits with ImageMagick).
for i in $(seq 0 7); do
  swing=$(( (i < 4 ? i : 7 - i) * 4 - 6 ))
  convert -size 40x40 gradient:'#70a0e0-#c0e0ff' -fill '#303030' -stroke '#303030' -strokewidth 3 \
    -draw 'circle 20,8 20,3' -draw 'line 20,13 20,26' \
    -draw "line 20,26 $((20 + swing)),38" -draw "line 20,26 $((20 - swing)),38" \
    -draw "line 20,16 $((20 - swing)),24" -draw "line 20,16 $((20 + swing)),24" \
    "$tmp/walk-$i.png"
done
convert -delay 8 "$tmp"/walk-*.png -loop 0 "$tmp/walker.gif"
"$kalimbra" anim -o walker.anim "$tmp/walker.gif"

# Sprite frames: a ball in four colours, 16 x 16 each, on magenta
# (transparent) in one strip.
convert -size 64x16 xc:magenta \
  -fill '#e02020' -draw 'circle 8,8 8,1' -fill '#20c020' -draw 'circle 24,8 24,1' \
  -fill '#2060f0' -draw 'circle 40,8 40,1' -fill '#f0e020' -draw 'circle 56,8 56,1' \
  -fill white -draw 'circle 5,5 5,3' -draw 'circle 21,5 21,3' -draw 'circle 37,5 37,3' -draw 'circle 53,5 53,3' \
  -type TrueColor BMP3:balls.bmp
