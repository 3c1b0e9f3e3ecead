#!/usr/bin/env bash
# Instruction counts of ReplaceStr, SplitStr and a StringBuffer at 10 and 20 MB under
# callgrind, per input byte, and the cost ratio of twice the size.
# Usage: bench/libs/string_scaling.sh [build directory]   (default: build)
set -euo pipefail
build=${1:-build}
program="$build/bin/string_cost"
[ -x "$program" ] || { echo "build $program first" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # command megabytes -> instructions collected
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.$1.$2" \
    "$program" "$1" "$2" >/dev/null 2>"$out/log.$1.$2"
  awk '/^summary:/ {print $2}' "$out/cg.$1.$2"
}

for command in replace split buffer; do
  small=$(count "$command" 10)
  large=$(count "$command" 20)
  awk -v c="$command" -v s="$small" -v l="$large" 'BEGIN {
    printf "%-8s 10 MB: %12d Ir (%.2f/byte)  20 MB: %12d Ir (%.2f/byte)  ratio %.3f\n",
           c, s, s / 1e7, l, l / 2e7, l / s }'
done
