#!/usr/bin/env bash
# Sprite and anim figures. Instructions per frame of 200 masked sprites
# moved every frame (the frames alone under callgrind): by the player and
# by pixman doing the same work, in one 600x400 area at 640x480 and
# 1920x1080 (equal: the cost follows the sprites, not the display), with
# sprites of 32x32 and 64x64 (the cost follows their area), and spread
# over the whole 1920x1080 display. Then instructions of decoding a
# 640x480 eight-plane ANIM: the first frame (ILBM) and a delta frame with
# few changes and with every byte column changed, and their ratios. Then
# the timings of both.
# Usage: bench/scene/sprite-report.sh [build directory]   (default: build)
set -euo pipefail
build=${1:-build}
sprites="$build/bin/sprite_bench"
anims="$build/bin/anim_bench"
for p in "$sprites" "$anims"; do [ -x "$p" ] || { echo "build $p first" >&2; exit 2; }; done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

collect() {  # file program arguments... -> instructions collected
  local file=$1; shift
  KALIMBRA_BACKEND=headless valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/$file" "$@" >/dev/null 2>&1
  awk '/^summary:/ {print $2}' "$out/$file"
}

frames=20
printf "%-30s %14s %14s %8s\n" "200 sprites, per frame" "player Ir" "pixman Ir" "ratio"
for case in "640 480 64" "1920 1080 64" "1920 1080 32" "1920 1080 64 full"; do
  set -- $case
  ours=$(collect "s.$1.$2.$3.$#" "$sprites" count ours $1 $2 $3 $frames ${4:-})
  pix=$(collect "p.$1.$2.$3.$#" "$sprites" count pixman $1 $2 $3 $frames ${4:-})
  label="${1}x${2}, ${3}x${3}$([ -n "${4:-}" ] && echo ", spread" || echo ", 600x400")"
  awk -v l="$label" -v o="$ours" -v p="$pix" -v f=$frames \
    'BEGIN { printf "%-30s %14d %14d %8.3f\n", l, o / f, p / f, o / p }'
done

first=$(collect a.first "$anims" count first 10)
few=$(collect a.few "$anims" count few 100)
all=$(collect a.all "$anims" count all 10)
awk -v a="$first" -v b="$few" -v c="$all" 'BEGIN {
  printf "ANIM 640x480x8 first frame (ILBM): %12d Ir\n", a / 10
  printf "delta frame, few changes:          %12d Ir  (%.4f x first)\n", b / 100, (b / 100) / (a / 10)
  printf "delta frame, every column:         %12d Ir  (%.4f x first)\n", c / 10, (c / 10) / (a / 10) }'

flags=(--benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true)
KALIMBRA_BACKEND=headless "$sprites" time "${flags[@]}"
KALIMBRA_BACKEND=headless "$anims" time "${flags[@]}"
