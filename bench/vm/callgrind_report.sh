#!/usr/bin/env bash
# Instruction counts of the interpreter benchmarks under callgrind.
# For each case the program runs at two sizes; the difference of the total
# instruction counts over the difference of the sizes is the cost per item,
# and the ratio of the counts at 2N and N (start-up subtracted) shows
# whether the cost stays linear.
# Usage: bench/vm/callgrind_report.sh [build-dir]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$build/bin/vm_bench"
[ -x "$bench" ] || { echo "build $bench first (ninja -C $build vm_bench)"; exit 1; }

count() {  # case n -> instructions executed by the whole run
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$bench" "$1" "$2" > /dev/null 2>&1
  local total
  total=$(grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}')
  rm -f "$out"
  echo "$total"
}

per_item() {  # case n0 n1 n2
  local c=$1 n0=$2 n1=$3 n2=$4
  local base a b
  base=$(count "$c" "$n0")
  a=$(count "$c" "$n1")
  b=$(count "$c" "$n2")
  awk -v c="$c" -v n0="$n0" -v n1="$n1" -v n2="$n2" -v base="$base" -v a="$a" -v b="$b" 'BEGIN {
    printf "%-11s %9.1f instructions per item (N=%d..%d); 2N/N = %.3f\n",
           c, (b - a) / (n2 - n1), n1, n2, (b - base) / (a - base) }'
}

per_item loop 1 1000000 2000000
VM_BENCH_HOOK=1 per_item loop 1 1000000 2000000 | sed 's/^loop       /loop+hook  /'

per_item tablefill 1 500000 1000000
per_item concat 1 100000 200000
per_item stringkeys 1 500000 1000000
per_item closures 1 500000 1000000
per_item buffer 100 5000000 10000000
fib0=$(count fib 1)
fib25=$(count fib 25)
echo "fib        $((fib25 - fib0)) instructions for fib(25) (242785 calls): $(( (fib25 - fib0) / 242785 )) per call"
echo "arraymemory $("$bench" arraymemory 1000000) bytes in use for 1000000 numbers in the array part"
