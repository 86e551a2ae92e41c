#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game three ways and runs every test:
#   build/        g++ 12, optimised with debug info (windowed tests under Xvfb)
#   build-asan/   g++ 12 with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-clang/  clang++ 14 (g++ 12 has a known coroutine miscompile; both must pass)
# Set RCFLIGHT_QUICK=1 to run only the first configuration, RCFLIGHT_JOBS=N to build and test with N jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${RCFLIGHT_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Windowed tests need a display: Xvfb with Mesa's software renderer.
  xvfb-run -a -s '-screen 0 1024x768x24' \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_config build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${RCFLIGHT_QUICK:-0}" != 1 ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DRCFLIGHT_SANITIZE=ON -DRCFLIGHT_BENCH=OFF
  # A short mutation loop over the shipped content on the sanitizer build (the long one is by hand).
  python3 scripts/fuzz_content.py --binary build-asan/app/rcflight --budget 45 --jobs "$jobs"
  run_config build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DRCFLIGHT_BENCH=OFF
fi
