#!/usr/bin/env bash
# ReadLine: callgrind instruction counts of reading a file of text lines
# (lines of 0..79 characters) at 10 MB and 20 MB; the start-up measured on
# a one-byte file is subtracted. Prints the instructions per byte at each
# size and the ratio of the counts at 20 MB and 10 MB.
# CopyFile: a 512 MB file copied by CopyFile and by cp in turn, seven pairs
# after one warm-up each; the median of the pairwise time ratios.
# Usage: bench/libs/dos_report.sh [build-dir]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$(cd "$build" && pwd)/bin/dos_bench"
[ -x "$bench" ] || { echo "build $bench first (ninja -C $build dos_bench)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # file -> instructions of the whole readline run
  local out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$bench" readline "$1" > /dev/null 2>&1
  grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}'
}

mb=$((1024 * 1024))
"$bench" lines "$work/base.txt" 1
"$bench" lines "$work/10.txt" $((10 * mb))
"$bench" lines "$work/20.txt" $((20 * mb))
base=$(count "$work/base.txt")
a=$(count "$work/10.txt")
b=$(count "$work/20.txt")
awk -v base="$base" -v a="$a" -v b="$b" -v n=$((10 * mb)) 'BEGIN {
  printf "ReadLine  10 MB: %.1f instructions per byte\n", (a - base) / n
  printf "ReadLine  20 MB: %.1f instructions per byte\n", (b - base) / (2 * n)
  printf "ReadLine  20 MB / 10 MB = %.3f\n", (b - base) / (a - base) }'
rm -f "$work"/*.txt

now() { date +%s%N; }
head -c $((512 * mb)) /dev/urandom > "$work/big.bin"
mkdir -p "$work/a" "$work/b"
"$bench" copy "$work/big.bin" "$work/a" > /dev/null
cp "$work/big.bin" "$work/b/big.bin"
ratios=()
for _ in 1 2 3 4 5 6 7; do
  t0=$(now); "$bench" copy "$work/big.bin" "$work/a" > /dev/null; t1=$(now)
  cp "$work/big.bin" "$work/b/big.bin"; t2=$(now)
  ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN { printf "%.3f", a / b }')")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
  printf "CopyFile 512 MB / cp: median %.3f (min %.3f, max %.3f) over %d pairs\n", r[int((NR + 1) / 2)], r[1], r[NR], NR }'
