#!/usr/bin/env bash
# Fuzzes every parser of outside text with libFuzzer (clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer) for SECONDS each (30 by default), JOBS targets at a time (by default
# as many as there are targets, up to the machine's cores):
#   scripts/fuzz.sh [--jobs N] [SECONDS]
# The targets build in build-fuzz/ (only them and the sources they read). Each starts from its seed
# corpus tests/fuzz/corpus/<target>/ and grows a working corpus in build-fuzz/corpus/<target>/; an
# input that fails a target is written to build-fuzz/findings/<target>/ and named in the output:
# copy it into the seed corpus, where the <target>_corpus test of every test build replays it.
# One line per target gives its executions and executions per second; exit 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=""
if [ "${1:-}" = "--jobs" ]; then
  jobs=$2
  shift 2
fi
seconds=${1:-30}
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DRCFLIGHT_FUZZ=ON -DRCFLIGHT_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" --target fuzz_targets -j "${jobs:-$(nproc)}" >/dev/null

targets=()
for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
if [ -z "$jobs" ]; then
  jobs=${#targets[@]}
  [ "$jobs" -le "$(nproc)" ] || jobs=$(nproc)
fi

run_target() {
  local name=$1 seconds=$2 build=$3
  local work=$build/corpus/$name findings=$build/findings/$name log=$build/logs/$name.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  local rc=0
  # Half of this machine's memory per target would still be far more than any parser may take.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1 || rc=$?
  local runs speed
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    echo "$name: FAILED after ${runs:-?} executions: $(ls "$findings" | head -1) (log $log)"
    grep -m3 -E "ERROR|SUMMARY|abort" "$log" | sed 's/^/  /' || true
    return 1
  fi
  echo "$name: ${runs:-0} executions, ${speed:-0} exec/s"
}
export -f run_target

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" || status=1
if [ "$status" -eq 0 ]; then
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no finding"
else
  echo "fuzz: a target failed; its input is in $build/findings/"
fi
exit "$status"
