#!/usr/bin/env bash
# Numbered objects as scripts use them: a compiled script played by the
# player (headless) creates N timers or N memory blocks, looks each one up
# and frees it. callgrind counts the instructions of the whole run at N and
# 2N objects and of an empty run; with constant-time lookups and appends
# the work beyond the empty run doubles with N (ratio 2.0, within 10%).
# Usage: bench/runtime/registry_scaling.sh [build directory] [N]
#        (defaults: build, 100000)
set -euo pipefail
build=${1:-build}
n=${2:-100000}
player="$build/bin/kalimbra-player"
kalimbra="$build/bin/kalimbra"
[ -x "$player" ] && [ -x "$kalimbra" ] || { echo "build $player and $kalimbra first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

script() {  # kind count -> a script creating, finding and freeing count objects
  case $1 in
    timers) cat <<KLS
For i = 1 To $2
  StartTimer(i)
Next
For i = 1 To $2
  t = GetTimer(i)
Next
For i = 1 To $2
  StopTimer(i)
Next
KLS
    ;;
    blocks) cat <<KLS
For i = 1 To $2
  AllocMem(i, 16)
Next
For i = 1 To $2
  Poke(i, 0, 1)
Next
For i = 1 To $2
  FreeMem(i)
Next
KLS
    ;;
  esac
}

count() {  # kind count -> instructions of the whole player run
  local name="$out/$1-$2"
  script "$1" "$2" > "$name.kls"
  "$kalimbra" build "$name.kls" >/dev/null
  KALIMBRA_BACKEND=headless valgrind --tool=callgrind --callgrind-out-file="$name.cg" \
    "$player" -QUIET "$name.kla" >/dev/null 2>"$name.log"
  awk '/^summary:/ {print $2}' "$name.cg"
}

for kind in timers blocks; do
  empty=$(count "$kind" 0)
  small=$(count "$kind" "$n")
  large=$(count "$kind" $((2 * n)))
  awk -v k="$kind" -v n="$n" -v e="$empty" -v s="$small" -v l="$large" 'BEGIN {
    a = s - e; b = l - e
    printf "%-6s empty run %.0f Ir; %d objects %.0f Ir (%.0f per object); %d objects %.0f Ir; ratio %.3f\n",
           k, e, n, a, a / n, 2 * n, b, b / a }'
done
