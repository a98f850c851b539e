#!/usr/bin/env bash
# Builds the project in its normal, sanitizer (ASan + UBSan) and ThreadSanitizer configurations
# and runs the tests: every test in the first two, the tests labelled "threads" in the third.
#
#   scripts/test.sh [JOBS]
#
# JOBS (or the environment's VLMR_TEST_JOBS) is the number of parallel build and test jobs; the
# default is the number of processors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-${VLMR_TEST_JOBS:-$(nproc)}}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/test.sh [JOBS]   (JOBS: a number of parallel jobs, default $(nproc))" >&2
  exit 2
fi

configure_and_test() {
  local dir=$1; shift
  local label=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ -n "$label" ]; then
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=ignore -L "$label"
  else
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error
  fi
}

echo "== normal build"
configure_and_test build/release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== address and undefined-behaviour sanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  configure_and_test build/asan "" -DCMAKE_BUILD_TYPE=Debug -DVLMR_SANITIZE=ON -DVLMR_BENCHMARKS=OFF
echo "== thread sanitizer build (threading tests)"
TSAN_OPTIONS=halt_on_error=1 \
  configure_and_test build/tsan threads -DCMAKE_BUILD_TYPE=Debug -DVLMR_TSAN=ON -DVLMR_BENCHMARKS=OFF
echo "all configurations passed"
