#!/usr/bin/env bash
# Layer composition figures: instructions per frame of one 64x64 layer
# moved one pixel per frame over 200 static layers at 640x480 and
# 1920x1080 (the frames alone under callgrind, then the whole program's
# cost per frame from two runs of 200 and 600 frames), their ratio (equal
# sizes of the moved area: 1.0), then the timings: full recomposition of
# 100 layers with masks and with alpha over 1920x1080 beside pixman, and
# Collision of two 256x256 layers with masks.
# Usage: bench/scene/scene-report.sh [build directory]   (default: build)
set -euo pipefail
build=${1:-build}
program="$build/bin/scene_bench"
[ -x "$program" ] || { echo "build $program first" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

frames() {  # width height frames -> instructions of the frames
  KALIMBRA_BACKEND=headless valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/cg.$1x$2" "$program" count move "$1" "$2" "$3" >"$out/log.$1x$2" 2>/dev/null
  awk '/^summary:/ {print $2}' "$out/cg.$1x$2"
}
whole() {  # width height frames -> instructions of the whole run
  SCENE_BENCH_WHOLE=1 KALIMBRA_BACKEND=headless valgrind --tool=callgrind \
    --callgrind-out-file="$out/all.$1x$2.$3" "$program" count move "$1" "$2" "$3" >/dev/null 2>&1
  awk '/^summary:/ {print $2}' "$out/all.$1x$2.$3"
}

declare -A per
for size in 640x480 1920x1080; do
  w=${size%x*} h=${size#*x}
  f=$(frames "$w" "$h" 500)
  a=$(whole "$w" "$h" 200)
  b=$(whole "$w" "$h" 600)
  per[$size]=$((f / 500))
  printf "%-9s frames: %9d Ir/frame   whole program: %9d Ir/frame   (%s)\n" \
    "$size" "$((f / 500))" "$(((b - a) / 400))" "$(cat "$out/log.$size")"
done
awk -v s="${per[640x480]}" -v l="${per[1920x1080]}" 'BEGIN { printf "1920x1080 / 640x480: %.3f\n", l / s }'
KALIMBRA_BACKEND=headless "$program" time --benchmark_min_time=0.5 --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
