#!/usr/bin/env bash
# Instructions per output frame (valgrind callgrind) of the module replayer
# against libopenmpt rendering the same modules, 48000 Hz stereo, in the
# same run. Usage: callgrind-modules.sh BUILD_DIR [SECONDS] [MODULE...]
# (default: 10 seconds of every M.K. module of tecnoballz-data).
set -euo pipefail
bin="${1:-build}/bin/module_count"
seconds="${2:-10}"
shift $(( $# > 2 ? 2 : $# ))
modules=("$@")
if [ ${#modules[@]} -eq 0 ]; then
  for f in /usr/share/games/tecnoballz/musics/*.mod; do
    [ "$(dd if="$f" bs=1 skip=1080 count=4 2>/dev/null)" = "M.K." ] && modules+=("$f")
  done
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" --collect-atstart=no \
    --toggle-collect=MeasuredRender "$bin" "$1" "$2" "$seconds" 2>&1 | sed -n 's/.*Collected : //p'
}
frames=$((seconds * 48000))
printf "%-36s %12s %12s %8s\n" module "ours/frame" "openmpt/frame" ratio
for m in "${modules[@]}"; do
  ours=$(count ours "$m")
  peer=$(count openmpt "$m")
  awk -v m="$(basename "$m")" -v o="$ours" -v p="$peer" -v f="$frames" \
    'BEGIN { printf "%-36s %12.1f %12.1f %8.3f\n", m, o / f, p / f, o / p }'
done
