#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage on the library code they use) into
# build-fuzz/ and runs one of them.
#   tools/fuzz.sh [target] [seconds] [more libFuzzer arguments]
# Targets: document (the default), wav, aiff, yaf, flac, mp3, audio_probe. A first
# argument that is a number is the seconds of the document target.
# The sources are compiled here directly rather than through CMake, so a file
# of those folders that clang cannot compile (and the fuzzers do not need)
# is reported and skipped instead of stopping the build.
# New inputs go to build-fuzz/fuzz-corpus/<target>, crashes to
# build-fuzz/fuzz-crashes/; keep a crash as a regression case by copying it
# into tests/fuzz/corpus/document/ or tests/fuzz/corpus/audio/ (the corpus
# tests run them in every build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=document
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
  target=$1
  shift
fi
seconds=${1:-600}
shift || true
build=${TARNWICK_FUZZ_BUILD:-$root/build-fuzz}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
compiler="clang++"
command -v ccache >/dev/null && compiler="ccache clang++"
flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-strict-aliasing -Wall -Wextra
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$root/library"
export compiler flags build root

# compile <source> [object suffix] [extra flags...]
compile() {
  local source=$1 suffix=${2:-}
  shift 2 || shift $#
  local object="$build/obj/${source#"$root"/library/}"
  object=${object%.cpp}$suffix.o
  mkdir -p "$(dirname "$object")"
  if $compiler $flags "$@" -fsanitize=fuzzer-no-link -c "$source" -o "$object" 2>"$object.log"; then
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
ls "$root"/library/{platform,core,system,files}/*.cpp "$root"/library/dsp/kernels/{KernelTable,IIRSection}.cpp |
  xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {} ""
# Each kernel source three times, as its CMake list says: one build per
# instruction set, each in its own namespace.
kernels=$(sed -n '/set(TARNWICK_KERNEL_SOURCES/,/CACHE/p' "$root/library/dsp/kernels/CMakeLists.txt" |
  grep -o '[A-Za-z0-9_]*\.cpp')
for kernel in $kernels; do
  source="$root/library/dsp/kernels/$kernel"
  compile "$source" .sse2 -O2 -DTARNWICK_KERNEL_BUILD=1 &
  compile "$source" .avx2 -O2 -DTARNWICK_KERNEL_BUILD=2 -mavx2 -mfma -mbmi2 &
  compile "$source" .avx512 -O2 -DTARNWICK_KERNEL_BUILD=3 -mavx512f -mavx512bw -mavx512vl -mavx2 -mfma -mbmi2 &
  wait
done
ar rcs "$build/libfuzz_deps.a" $(find "$build/obj" -name '*.o')

# fuzz_<name> from tests/fuzz/<Entry>Fuzz.cpp.
for name in document wav aiff yaf flac mp3 audio_probe; do
  entry=$(echo "$name" | sed -E 's/(^|_)([a-z])/\U\2/g')
  $compiler $flags -fsanitize=fuzzer "$root/tests/fuzz/${entry}Fuzz.cpp" "$build/libfuzz_deps.a" \
    -lz -lbz2 -lFLAC -lmad -lpthread -o "$build/fuzz_$name" &
done
wait
[[ -x $build/fuzz_$target ]] || { echo "unknown fuzz target: $target" >&2; exit 2; }

case $target in
  document) seeds=("$root/tests/fuzz/corpus/document") ;;
  *) seeds=("$root/tests/files/data" "$root/tests/fuzz/corpus/audio") ;;
esac
work="$build/fuzz-corpus/$target"
mkdir -p "$work" "$build/fuzz-crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$build/fuzz-crashes/$target-" "$@" "$work" "${seeds[@]}"
