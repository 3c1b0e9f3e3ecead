#!/usr/bin/env bash
# Script speed as users run it: each program of bench/vm/programs/ is built
# with `kalimbra build` and run by kalimbra-player on the headless backend
# (line hook installed as for any applet), and the same program runs in
# lua5.4, both under callgrind. Each runs at two sizes; the difference of
# the instruction counts over the difference of the work done is the cost
# per unit (start-up cancels out). Prints the cost per unit of both and
# their ratio, and checks the goals: every row at most 1.0 x lua5.4, fib at
# most 250 instructions per call, the loop at most 60 per iteration.
# Usage: bench/vm/player_vs_lua.sh [build-dir [program...]]
#   (default: build, every program). Exit status 1 when a goal is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
player="$build/bin/kalimbra-player"
kalimbra="$build/bin/kalimbra"
for tool in "$player" "$kalimbra"; do
  [ -x "$tool" ] || { echo "build $tool first (ninja -C $build)" >&2; exit 2; }
done
for tool in valgrind lua5.4; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/install-deps.sh test)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # out-file command... -> total instructions of the run
  local out=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" > "$out.stdout" 2> "$out.stderr" ||
    { echo "failed: $*" >&2; cat "$out.stderr" >&2; exit 2; }
  awk '/^summary:/ { print $2 }' "$out"
}

# program size -> instructions of the player running the built applet
player_count() {
  local name=$1 size=$2 dir="$work/$1-$2"
  mkdir -p "$dir"
  sed "s/@N@/$size/g" "$here/programs/$name.kls" > "$dir/$name.kls"
  "$kalimbra" build "$dir/$name.kls" > /dev/null
  KALIMBRA_BACKEND=headless instructions "$dir/player.cg" "$player" "$dir/$name.kla"
  # Both languages must agree on the result.
  tail -n 1 "$dir/player.cg.stdout" > "$dir/player.result"
}

lua_count() {
  local name=$1 size=$2 dir="$work/$1-$2"
  mkdir -p "$dir"
  sed "s/@N@/$size/g" "$here/programs/$name.lua" > "$dir/$name.lua"
  instructions "$dir/lua.cg" lua5.4 "$dir/$name.lua"
  tail -n 1 "$dir/lua.cg.stdout" > "$dir/lua.result"
}

units() {  # program size -> units of work at that size
  case $1 in
    fib) awk -v n="$2" 'BEGIN { a = 0; b = 1; for (i = 0; i < n + 1; ++i) { t = a + b; a = b; b = t }
                                print 2 * a - 1 }' ;;  # calls of fib(n): 2 fib(n+1) - 1
    *) echo "$2" ;;
  esac
}

status=0
printf '%-11s %14s %14s %8s  %s\n' program player/unit lua5.4/unit ratio goal
row() {  # program small large [instruction goal per unit]
  local name=$1 small=$2 large=$3 goal=${4:-}
  local ps pl ls ll us ul
  ps=$(player_count "$name" "$small"); pl=$(player_count "$name" "$large")
  ls=$(lua_count "$name" "$small"); ll=$(lua_count "$name" "$large")
  for size in "$small" "$large"; do
    if ! cmp -s "$work/$name-$size/player.result" "$work/$name-$size/lua.result"; then
      echo "$name at $size: the player printed $(cat "$work/$name-$size/player.result")," \
           "lua5.4 $(cat "$work/$name-$size/lua.result")" >&2
      exit 2
    fi
  done
  us=$(units "$name" "$small"); ul=$(units "$name" "$large")
  awk -v n="$name" -v ps="$ps" -v pl="$pl" -v ls="$ls" -v ll="$ll" -v us="$us" -v ul="$ul" -v goal="$goal" 'BEGIN {
    p = (pl - ps) / (ul - us); l = (ll - ls) / (ul - us); r = p / l
    verdict = r <= 1.0 ? "ok" : "MISSED (ratio above 1.0)"
    if (goal != "" && p > goal) verdict = "MISSED (above " goal " per unit)"
    else if (goal != "" && r <= 1.0) verdict = "ok (at most " goal " per unit)"
    printf "%-11s %14.1f %14.1f %8.3f  %s\n", n, p, l, r, verdict
    exit verdict ~ /^ok/ ? 0 : 1 }' || status=1
}

shift || true
only=" $* "
run() {  # row arguments, unless the command line names other programs
  [ "$only" = "  " ] || [[ "$only" == *" $1 "* ]] || return 0
  row "$@"
}
run fib 18 22 250
run loop 200000 400000 60
run globalloop 200000 400000
run tablefill 100000 200000
run method 200000 400000
run closures 100000 200000
run stringkeys 50000 100000
exit $status
