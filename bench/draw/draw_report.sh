#!/usr/bin/env bash
# Runs the draw benchmark and prints each command's time against its
# OpenCV peer (ratio = command / peer) and the Box fill against memset.
# Usage: bench/draw/draw_report.sh [build dir]   (default: build)
set -euo pipefail
build=${1:-build}
"$build/bin/draw_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    t[name] = $4
  }
  END {
    split("Circle Ellipse Polygon", shapes, " ")
    for (s in shapes) for (aa = 0; aa <= 1; aa++) for (i = 0; i < 3; i++) {
      r = (i == 0 ? 8 : i == 1 ? 64 : 512)
      c = "BM_" shapes[s] "Command/r:" r "/aa:" aa
      p = "BM_" shapes[s] "Peer/r:" r "/aa:" aa
      if ((c in t) && (p in t))
        printf "%-8s r=%-3d aa=%d  command %10.1f ns  opencv %10.1f ns  ratio %.2f\n", shapes[s], r, aa, t[c], t[p], t[c] / t[p]
    }
    printf "Box 1920x1080  %10.1f ns  fill_n %10.1f ns (speed %.2f)  memset %10.1f ns (speed %.2f)\n",
      t["BM_BoxCommandFill"], t["BM_WordFill"], t["BM_WordFill"] / t["BM_BoxCommandFill"],
      t["BM_Memset"], t["BM_Memset"] / t["BM_BoxCommandFill"]
  }'
