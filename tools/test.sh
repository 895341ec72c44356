#!/usr/bin/env bash
# Installs the test packages, builds the test tree build/ (with AddressSanitizer
# and UndefinedBehaviorSanitizer unless TARNWICK_SANITIZE=0) where it is missing
# or stale, builds the benchmarks in the unsanitized build-release/ (they are
# built, not run), and runs the layering check and every test. Extra arguments
# go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/env.sh
bash tools/install-deps.sh --tests
# Every include points down the library's layers (cmake/Tarnwick.cmake).
python3 tools/check-layers.py
[ "${TARNWICK_SANITIZE:-1}" = 1 ] && san=ON || san=OFF
# Batched library sources (CI sets TARNWICK_UNITY=1): faster cold, slower after a small change.
[ "${TARNWICK_UNITY:-0}" = 1 ] && unity=ON || unity=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=$san \
  -DTARNWICK_BENCH=OFF -DTARNWICK_UNITY=$unity >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=OFF \
  -DTARNWICK_TESTS=OFF -DTARNWICK_UNITY=ON >/dev/null
cmake --build build-release -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
