#!/usr/bin/env bash
# Installs the test packages, builds the test tree build/ (with AddressSanitizer
# and UndefinedBehaviorSanitizer unless TARNWICK_SANITIZE=0) where it is missing
# or stale, builds the benchmarks and the optimised tests in the unsanitized
# build-release/ (CI runs the benchmarks once: tools/bench-smoke.sh), and runs
# the layering check and every test of both trees; its last line gives both
# trees' verdicts (it fails when either failed). Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/env.sh
bash tools/install-deps.sh --tests
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "locale: de_DE.UTF-8 is there (the number-text tests run under it)"
else
  echo "locale: de_DE.UTF-8 is missing (run as root to make it); the number-text tests that need it are skipped"
fi
# Every include points down the library's layers (cmake/Tarnwick.cmake).
python3 tools/check-layers.py
echo "check: every include points down the library's layers"
# Every C++ source keeps the layout .clang-format pins (tools/check-format.sh
# --fix formats them).
bash tools/check-format.sh
echo "check: every C++ source keeps the .clang-format layout"
# Every file, folder, function and option the README and docs/walkthrough.md
# name in backticks exists in the tree.
python3 tools/check-doc-names.py
echo "check: every name the README and docs/walkthrough.md give exists"
# No function in library/ is longer than 150 lines: a longer one becomes a
# short function calling named stages.
python3 tools/check-function-length.py
echo "check: no library function is longer than 150 lines"
[ "${TARNWICK_SANITIZE:-1}" = 1 ] && san=ON || san=OFF
# Sources compiled in batches, as CI does: a CI run after this one finds every
# object in the compiler cache. TARNWICK_UNITY=0 compiles one object per source
# (quicker after a small change; CI does not build that layout).
[ "${TARNWICK_UNITY:-1}" = 1 ] && unity=ON || unity=OFF
# A sanitized tree runs the release tree's kernel tests under the emulator
# (the sanitizer runtimes do not start there).
[ "$san" = ON ] && emulated=ON || emulated=OFF
[ "$san" = ON ] && tree="sanitized tree" || tree="test tree (no sanitizers)"
echo "== building the $tree build/"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=$san \
  -DTARNWICK_BENCH=OFF -DTARNWICK_UNITY=$unity >/dev/null
cmake --build build -j "$jobs"
# The release tree also runs the tests whose results the optimiser may move
# against the library as users run it: the pictures drawn in floating point,
# the skins, and the product's render (natively and under the emulator); and
# the product's editor in each host, whose input a fast library meets sooner
# after a window went than the sanitized one does.
plain_tests="tests/gui/editors;tests/gui/skins;tests/product"
plain_tests+=";tests/hosts/vst3/x11/product;tests/hosts/vst2/x11/product;tests/hosts/aax/x11/product"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=OFF \
  -DTARNWICK_TESTS=OFF -DTARNWICK_EMULATED_TESTS=$emulated -DTARNWICK_UNITY=ON \
  "-DTARNWICK_PLAIN_TEST_DIRS=$plain_tests" >/dev/null
echo "== building the release tree build-release/ (benchmarks and the optimised tests)"
cmake --build build-release -j "$jobs"
# intercept_tls_get_addr=0: the leak check at exit does not walk the threads'
# dynamic TLS blocks (their records can go stale once a library with
# thread-local data is unloaded; the check's tracer faulted now and then,
# after every test had passed, with only the main thread left). Static TLS
# and the stacks are still scanned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Both trees run, whatever the first one gives; the last line gives both
# verdicts, and the script fails when either tree failed.
verdicts=()
failed=0
run_tests() {  # <tree folder> <name>: runs the tree's tests and adds its verdict
  local log="$1/Testing/tarnwick-test-summary.log" status=0 summary failures total
  echo "== testing the $2 $1/"
  mkdir -p "$1/Testing"
  # One test more than processors: a sixth of the tests' time waits on X
  # servers, subprocesses and files, and the extra test fills it.
  ctest --test-dir "$1" --output-on-failure -j "$((jobs + 1))" "${ctest_arguments[@]}" 2>&1 | tee "$log" || status=$?
  summary=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
  if read -r failures total <<<"$summary" && [ -n "$total" ]; then
    verdicts+=("$2: $((total - failures)) of $total passed")
  else
    verdicts+=("$2: no tests ran (ctest's exit status $status)")
  fi
  [ "$status" = 0 ] || failed=1
}
ctest_arguments=("$@")
run_tests build "$tree"
run_tests build-release "release tree"
echo
line=$(printf '%s; ' "${verdicts[@]}")
echo "${line%; }"
exit "$failed"
