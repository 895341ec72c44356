#!/usr/bin/env bash
# Builds one libFuzzer program with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage on the library folders it needs) into
# build-fuzz/ and runs it.
#   tools/fuzz.sh <target> [seconds] [more libFuzzer arguments]
# Targets (each names its entry source, the library folders and the system
# libraries it links; a new target adds one line to the table below):
#   document  the settings-document loader (YXmlNode LoadFromStream)
#   mask      the alpha-mask reader (YAlphaMask::Load, zlib and plain)
#   font      font files through FreeType (YFont::SetFromStream and the glyphs)
# The sources are compiled here directly rather than through CMake, so a file
# of those folders that clang cannot compile (and the fuzzer does not need)
# is reported and skipped instead of stopping the build.
# New inputs go to build-fuzz/fuzz-corpus/<target>, crashes to
# build-fuzz/fuzz-crashes/<target>/; keep a crash as a regression case by
# copying it into tests/fuzz/corpus/<target>/ (the corpus test
# fuzz_<target>_corpus runs it in every build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

target=${1:-}
case "$target" in
  document) entry=DocumentFuzz.cpp; folders="platform core system"; libraries="-lz -lbz2 -lpthread" ;;
  mask) entry=MaskFuzz.cpp; folders="platform core system graphics"; libraries="-lz -lbz2 -lpthread" ;;
  font) entry=FontFuzz.cpp; folders="platform core system graphics"; libraries="-lz -lbz2 -lpthread -lfreetype -lfontconfig" ;;
  *)
    echo "usage: tools/fuzz.sh <document|mask|font> [seconds] [libFuzzer arguments]" >&2
    exit 2
    ;;
esac
shift
seconds=${1:-600}
shift || true

build=${TARNWICK_FUZZ_BUILD:-$root/build-fuzz}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
compiler="clang++"
command -v ccache >/dev/null && compiler="ccache clang++"
flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-strict-aliasing -Wall -Wextra
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$root/library -I/usr/include/freetype2"
objects="$build/obj/$target"
export compiler flags objects root

compile() {
  local source=$1
  local object="$objects/${source#"$root"/library/}"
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

mkdir -p "$objects"
rm -f "$build/libfuzz_$target.a"
find "$objects" -name '*.o' -delete
for folder in $folders; do ls "$root/library/$folder"/*.cpp; done | xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {}
ar rcs "$build/libfuzz_$target.a" $(find "$objects" -name '*.o')
# shellcheck disable=SC2086
$compiler $flags -fsanitize=fuzzer "$root/tests/fuzz/$entry" "$build/libfuzz_$target.a" $libraries \
  -o "$build/fuzz_$target"

work="$build/fuzz-corpus/$target"
crashes="$build/fuzz-crashes/$target"
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$crashes/" "$@" "$work" "$root/tests/fuzz/corpus/$target"
