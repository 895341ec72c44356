#!/usr/bin/env bash
# Builds the document loader's libFuzzer program with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage on the platform, core and system code)
# into build-fuzz/ and runs it.
#   tools/fuzz.sh [seconds] [more libFuzzer arguments]
# The sources are compiled here directly rather than through CMake, so a file
# of those folders that clang cannot compile (and the fuzzer does not need)
# is reported and skipped instead of stopping the build.
# New inputs go to build-fuzz/fuzz-corpus/document, crashes to
# build-fuzz/fuzz-crashes/; keep a crash as a regression case by copying it
# into tests/fuzz/corpus/document/ (the corpus test runs it in every build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
build=${TARNWICK_FUZZ_BUILD:-$root/build-fuzz}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
compiler="clang++"
command -v ccache >/dev/null && compiler="ccache clang++"
flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-strict-aliasing -Wall -Wextra
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$root/library"
export compiler flags build root

compile() {
  local source=$1
  local object="$build/obj/${source#"$root"/library/}"
  object=${object%.cpp}.o
  mkdir -p "$(dirname "$object")"
  if $compiler $flags -fsanitize=fuzzer-no-link -c "$source" -o "$object" 2>"$object.log"; then
    rm -f "$object.log"
  else
    rm -f "$object"
    echo "skipped (clang cannot compile it): ${source#"$root"/}"
  fi
}
export -f compile

mkdir -p "$build/obj"
rm -f "$build/libfuzz_deps.a"
find "$build/obj" -name '*.o' -delete
ls "$root"/library/{platform,core,system}/*.cpp | xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {}
ar rcs "$build/libfuzz_deps.a" $(find "$build/obj" -name '*.o')
$compiler $flags -fsanitize=fuzzer "$root/tests/fuzz/DocumentFuzz.cpp" "$build/libfuzz_deps.a" \
  -lz -lbz2 -lpthread -o "$build/fuzz_document"

work="$build/fuzz-corpus/document"
mkdir -p "$work" "$build/fuzz-crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz_document" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$build/fuzz-crashes/" "$@" "$work" "$root/tests/fuzz/corpus/document"
