#!/usr/bin/env bash
# Instruction counts (valgrind callgrind) of loading a 1920x1080 PNG and
# JPEG through the player against bare library decodes of the same files;
# a stable measure on a busy machine. Usage: callgrind-load.sh BUILD_DIR
set -euo pipefail
bin="${1:-build}/bin/load_count"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" make "$dir"
count() {
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" --collect-atstart=no \
    --toggle-collect=MeasuredDecode "$bin" "$1" "$2" 2>&1 | sed -n 's/.*Collected : //p'
}
for kind in png jpeg; do
  file="$dir/bench.${kind/jpeg/jpg}"
  ours=$(count ours "$file")
  bare=$(count "bare-$kind" "$file")
  awk -v k="$kind" -v o="$ours" -v b="$bare" \
    'BEGIN { printf "%-5s ours %12d  bare %12d  ratio %.3f\n", k, o, b, o / b }'
done
