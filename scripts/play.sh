#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it in a window.
# Extra arguments go to the game, e.g. `bash scripts/play.sh --headless --seconds 30`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target rcflight
exec ./build/app/rcflight "$@"
