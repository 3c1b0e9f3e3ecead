#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [build|test]   (default: build)
set -euo pipefail

build_pkgs=(g++ binutils cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev libjpeg-dev zlib1g-dev
            libsndfile1-dev libfreetype-dev fonts-dejavu-core libopencv-imgproc-dev zenity
            dpkg-dev file)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev xvfb xauth xfonts-base
           xfonts-75dpi xdotool imagemagick netpbm sox valgrind clang libclang-rt-14-dev
           libopenmpt-dev tecnoballz-data lua5.4 vorbis-tools lame opus-tools libsdl2-mixer-dev
           libxtst-dev)

pkgs=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then pkgs+=("${test_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
