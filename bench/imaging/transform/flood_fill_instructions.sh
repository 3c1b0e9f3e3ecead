#!/usr/bin/env bash
# Machine instructions per filled pixel of FloodFillBitmap, counted by
# callgrind, for growing areas (the count per pixel stays flat when the
# fill is linear in the area). Usage: flood_fill_instructions.sh BUILD_DIR
set -euo pipefail
bin="${1:-build}/bin/flood_fill_callgrind"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-8s %-12s %14s %12s\n' kind size instructions per-pixel
for kind in plain maze; do
  for size in "480 270" "960 540" "1920 1080" "3840 2160"; do
    set -- $size
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" "$bin" "$1" "$2" "$kind" \
      >"$out/log" 2>&1
    ir=$(awk '/^summary:/ {print $2}' "$out/cg")
    area=$(awk '/^filled/ {print $2}' "$out/log")
    printf '%-8s %-12s %14s %12.2f\n' "$kind" "${1}x${2}" "$ir" "$(awk -v a="$ir" -v b="$area" 'BEGIN {printf "%.4f", a / b}')"
  done
done
