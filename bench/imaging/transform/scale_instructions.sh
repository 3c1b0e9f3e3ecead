#!/usr/bin/env bash
# Machine instructions per destination pixel of ScaleBitmap and of the pixel
# library's scaling of the same picture, counted by callgrind.
# Usage: scale_instructions.sh BUILD_DIR
set -euo pipefail
bin="${1:-build}/bin/scale_callgrind"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-22s %-8s %14s %14s %8s\n' size filter ours peer ratio
for size in "1920 1080 1280 720" "1280 720 1920 1080"; do
  for filter in nearest smooth; do
    declare -A per
    for who in ours peer; do
      valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" "$bin" $size "$filter" "$who" \
        >"$out/log" 2>&1
      ir=$(awk '/^summary:/ {print $2}' "$out/cg")
      px=$(awk '/^pixels/ {print $2}' "$out/log")
      per[$who]=$(awk -v a="$ir" -v b="$px" 'BEGIN {printf "%.4f", a / b}')
    done
    set -- $size
    printf '%-22s %-8s %14.2f %14.2f %8.2f\n' "${1}x${2}->${3}x${4}" "$filter" "${per[ours]}" "${per[peer]}" \
      "$(awk -v a="${per[peer]}" -v b="${per[ours]}" 'BEGIN {printf "%.4f", a / b}')"
  done
done
