#!/usr/bin/env bash
# Text output figures: instructions per character of printing 100,000 and
# 200,000 characters of word-wrapped text into a 1920x1080 brush (the
# built-in font and a converted 18-pixel font) under callgrind, as pages of
# paragraphs (every character visible) and as one Print (most of it below
# the brush), the ratio of the two sizes (linear: 2.0), then the timings
# beside one 8x8 glyph blit.
# Usage: bench/text/text-report.sh [build directory]   (default: build)
set -euo pipefail
build=${1:-build}
program="$build/bin/text_bench"
[ -x "$program" ] || { echo "build $program first" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # font chars how -> instructions collected
  KALIMBRA_BACKEND=headless valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/cg.$1.$2.$3" "$program" count "$1" "$2" "$3" >/dev/null 2>"$out/log.$1.$2.$3"
  awk '/^summary:/ {print $2}' "$out/cg.$1.$2.$3"
}

for how in pages one; do
  for font in builtin ttf18; do
    small=$(count "$font" 100000 "$how")
    large=$(count "$font" 200000 "$how")
    awk -v h="$how" -v f="$font" -v s="$small" -v l="$large" 'BEGIN {
      printf "%-5s %-8s 100k: %12d Ir (%.1f/char)  200k: %12d Ir (%.1f/char)  ratio %.3f\n",
             h, f, s, s / 1e5, l, l / 2e5, l / s }'
  done
done
KALIMBRA_BACKEND=headless "$program" time --benchmark_min_time=0.5
