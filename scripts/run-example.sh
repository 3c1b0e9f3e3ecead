#!/usr/bin/env bash
# Installs what the player needs, builds it and plays the bundled example.
# Usage: scripts/run-example.sh [example-name]   (default: hello)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAL_BUILD_TESTS=OFF -DKAL_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target kalimbra-player kalimbra examples
exec build/bin/kalimbra-player "build/examples/${1:-hello}.kla"
