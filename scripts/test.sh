#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game in five configurations and runs every test:
#   build/        g++ 12, optimised with debug info (windowed tests under Xvfb)
#   build-asan/   g++ 12 with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-clang/  clang++ 14 (g++ 12 has a known coroutine miscompile; both must pass)
#   build-tsan/   g++ 12 with ThreadSanitizer: only the tests labelled "threads" (code with a worker thread)
#   build-fuzz/   clang++ 14 with libFuzzer: only the fuzz targets of tests/fuzz, 20 s each (scripts/fuzz.sh)
#   build-web/    the game as WebAssembly (scripts/web.sh), played in headless Chromium
# Every configuration makes warnings errors and is a unity build (each target's sources compiled in
# batches, so names local to a file must be unique in its folder); the tests include the layer and
# format checks.
# Set RCFLIGHT_QUICK=1 to run only the first configuration, RCFLIGHT_JOBS=N to build and test with N jobs.
# Each stage prints its wall time and the CPU time of its processes, so slow stages show in CI's log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${RCFLIGHT_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# No session bus under Xvfb: libdbus (loaded by SDL's video) would fork to autolaunch one, and a fork
# of a threaded test under AddressSanitizer can deadlock in the allocator's lock. A bus address that
# refuses at once keeps it from forking; the game needs no D-Bus in tests.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/rcflight-test-bus

# stage NAME COMMAND...: runs COMMAND and prints "stage NAME: wall Ws, cpu Cs (user U, sys S)".
stage() {
  local name=$1; shift
  local TIMEFORMAT="%R %U %S" times_file rc=0 wall user sys
  times_file=$(mktemp)
  { time "$@" 2>&4; } 4>&2 2>"$times_file" || rc=$?
  read -r wall user sys <"$times_file"
  rm -f "$times_file"
  awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { printf "stage %s: wall %.0fs, cpu %.0fs (user %.0fs, sys %.0fs)\n", n, w, u + s, u, s }'
  return "$rc"
}

quiet() { "$@" >/dev/null; }

# The four configurations are CMakePresets.json's, each named for its folder.
run_config() {
  local dir=$1
  stage "$dir configure" quiet cmake --preset "$dir"
  stage "$dir build" cmake --build --preset "$dir" -j "$jobs"
  # Windowed tests need a display: Xvfb with Mesa's software renderer.
  stage "$dir tests" xvfb-run -a -s '-screen 0 2560x1440x24' \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_config build
# The web build (scripts/web.sh: the libraries from Debian's sources once, then the game) and the
# game in Debian's Chromium, headless, against a local server (tests/web/game_test.mjs).
RCFLIGHT_JOBS=$jobs stage "web build" bash scripts/web.sh
stage "web tests" node tests/web/game_test.mjs --server build/server/rcflight-server --web build-web/web \
  --work build/web-test
# The two Debian packages, checked by lintian (errors fail the run).
stage "packages" bash scripts/package.sh build
# The game and the server killed at random while they write (by hand: --kills 1000), and ten
# game minutes of missions, free flights and the leaderboard (by hand: --hours 2).
stage "kill test" scripts/kill_test.sh --kills 100 --build build
stage "soak" scripts/soak.sh --hours 0.1667 --build build
if [ "${RCFLIGHT_QUICK:-0}" != 1 ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_config build-asan
  # The parsers of outside text under libFuzzer, 20 s each, two at a time (scripts/fuzz.sh 600 by hand).
  stage "fuzz" bash scripts/fuzz.sh --jobs 2 20
  # A short mutation loop over the shipped content on the sanitizer build (the long one is by hand).
  stage "content fuzz" python3 scripts/fuzz_content.py --binary build-asan/app/rcflight --budget 45 --jobs "$jobs"
  run_config build-clang
  # ThreadSanitizer builds only what the "threads" tests need (the server's tests bring their own
  # suppressions for Debian's uninstrumented cpp-httplib).
  stage "build-tsan configure" quiet cmake --preset build-tsan
  stage "build-tsan build" cmake --build --preset build-tsan -j "$jobs"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    stage "build-tsan tests" ctest --test-dir build-tsan -L threads --output-on-failure -j "$jobs" --timeout 600
fi
