#!/usr/bin/env bash
# Builds one libFuzzer program with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage on the library folders it needs) into
# build-fuzz/ and runs it.
#   tools/fuzz.sh [target] [seconds] [more libFuzzer arguments]
# Targets (each names its entry source, the library folders it links and its
# seed folders; a new target adds one line to the table below):
#   document     the settings-document loader (YXmlNode LoadFromStream); the default
#   mask         the alpha-mask reader (YAlphaMask::Load, zlib and plain)
#   font         font files through FreeType (YFont::SetFromStream and the glyphs)
#   png          the PNG reader, with a write and read-back of what loads
#   jpeg, tga    the JPEG and TGA readers (TGA colour maps kept and expanded)
#   yimg         the YIMG header and image reader
#   image_file   loading by extension (YBitmap::LoadImageFile) over temporary files
#   wav, aiff, yaf, flac, mp3, audio_probe   the audio-file readers and the format probe
#   multiparameter_settings   multiparameter elements and links in the plug-in's two passes
#   http_reply   server replies through the HTTP stream's reply parser (YHTTPStream::ReadReply)
#   state_chunk  the host state chunk of a plug-in with a chain, multiparameters, modulators and a lock,
#                and of the product (its embedded documents come from a CMake build of the tree:
#                TARNWICK_CMAKE_BUILD, default build/, configured beforehand)
# A first argument that is a number is the seconds of the document target.
# The sources are compiled here directly rather than through CMake, so a file
# of those folders that clang cannot compile (and the fuzzer does not need)
# is reported and skipped instead of stopping the build.
# New inputs go to build-fuzz/fuzz-corpus/<target>, crashes to
# build-fuzz/fuzz-crashes/<target>/; keep a crash as a regression case by
# copying it into the target's corpus folder under tests/fuzz/corpus/ (the
# corpus test fuzz_<target>_corpus runs it in every build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

target=document
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
  target=$1
  shift
fi
audio_seeds="$root/tests/files/data $root/tests/fuzz/corpus/audio"
image_seeds="$root/tests/graphics/data/images"
case "$target" in
  document) entry=DocumentFuzz.cpp; folders="platform core system"; seeds="$root/tests/fuzz/corpus/document" ;;
  mask) entry=MaskFuzz.cpp; folders="platform core system graphics"; seeds="$root/tests/fuzz/corpus/mask" ;;
  font) entry=FontFuzz.cpp; folders="platform core system graphics"; seeds="$root/tests/fuzz/corpus/font" ;;
  png) entry=PngFuzz.cpp; folders="platform core system graphics"; seeds=$image_seeds ;;
  jpeg) entry=JpegFuzz.cpp; folders="platform core system graphics"; seeds=$image_seeds ;;
  tga) entry=TgaFuzz.cpp; folders="platform core system graphics"; seeds=$image_seeds ;;
  yimg) entry=YimgFuzz.cpp; folders="platform core system graphics"; seeds=$image_seeds ;;
  image_file) entry=ImageFileFuzz.cpp; folders="platform core system graphics"; seeds=$image_seeds ;;
  wav) entry=WavFuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  aiff) entry=AiffFuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  yaf) entry=YafFuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  flac) entry=FlacFuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  mp3) entry=Mp3Fuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  audio_probe) entry=AudioProbeFuzz.cpp; folders="platform core system kernels files"; seeds=$audio_seeds ;;
  multiparameter_settings) entry=MultiParameterSettingsFuzz.cpp
    folders="platform core system kernels graphics envelope presets params"
    seeds="$root/tests/fuzz/corpus/multiparameter_settings" ;;
  http_reply) entry=HttpReplyFuzz.cpp; folders="platform core system kernels net"; seeds="$root/tests/fuzz/corpus/http_reply" ;;
  state_chunk) entry=StateChunkFuzz.cpp
    folders="platform core system kernels dsp graphics graphics/raster files modulation envelope generator modulation/modulator params gui/styles windows presets midi net plugin modules"
    product=1
    seeds="$root/tests/fuzz/corpus/state_chunk" ;;
  *)
    echo "usage: tools/fuzz.sh [document|mask|font|png|jpeg|tga|yimg|image_file|wav|aiff|yaf|flac|mp3|audio_probe|multiparameter_settings|http_reply|state_chunk] [seconds] [libFuzzer arguments]" >&2
    exit 2
    ;;
esac
# The system folder's streams call the kernel table.
[[ " $folders " == *" system "* && " $folders " != *" kernels "* ]] && folders="$folders kernels"
libraries="-lz -lbz2 -lpthread"
# The graphics folder calls the system's image and font libraries.
[[ " $folders " == *" graphics "* ]] && libraries="-lpng16 -ljpeg -lfreetype -lfontconfig $libraries"
# The audio files folder calls the system's FLAC and MP3 decoders.
[[ " $folders " == *" files "* ]] && libraries="-lFLAC -lmad $libraries"
seconds=${1:-600}
shift || true

build=${TARNWICK_FUZZ_BUILD:-$root/build-fuzz}
# The product's embedded description, chain and resources are generated
# sources of a CMake build; they are made there and compiled here.
cmake_build=${TARNWICK_CMAKE_BUILD:-$root/build}
product_generated="product/TarnwickDescriptionData.cpp product/TarnwickChainData.cpp product/TarnwickResourcesData.cpp"
# and the editor's images, one generated source each.
for art in "$root"/product/art/*.png; do
  product_generated="$product_generated product/ProductImages/$(basename "$art" .png).cpp"
done
if [[ -n ${product:-} ]]; then
  # shellcheck disable=SC2086
  cmake --build "$cmake_build" --target $product_generated
fi
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Debian 12's clang 14 cannot compile the event header; clang 16 (Debian's
# clang-16 and libclang-rt-16-dev) can, and is taken when installed.
clang=clang++
command -v clang++-16 >/dev/null && clang=clang++-16
compiler=$clang
command -v ccache >/dev/null && compiler="ccache $clang"
flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-strict-aliasing -Wall -Wextra
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$root/library -I/usr/include/freetype2"
[[ -n ${product:-} ]] && flags="$flags -I$root -I$cmake_build/product"
objects="$build/obj/$target"
export compiler flags objects root

# compile <source> [object suffix] [extra flags...]
compile() {
  local source=$1 suffix=${2:-}
  shift 2 || shift $#
  local object="$objects/${source#"$root"/library/}"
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

mkdir -p "$objects"
rm -f "$build/libfuzz_$target.a"
find "$objects" -name '*.o' -delete
for folder in $folders; do
  if [ "$folder" = kernels ]; then
    # The sources compiled once, as their CMake list says (the rest are builds),
    # and the filter section's design, which only the library compiles.
    sed -n '/set(TARNWICK_KERNEL_TABLE_SOURCE/,/CACHE/p' "$root/library/kernels/CMakeLists.txt" |
      grep -o '[A-Za-z0-9_]*\.cpp' | sed "s#^#$root/library/kernels/#"
    echo "$root/library/kernels/YFilterSection.cpp"
  else
    ls "$root/library/$folder"/*.cpp
  fi
done | xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {} ""
# The kernels: each source three times, as their CMake list says, one build per
# instruction set, each in its own namespace.
if [[ " $folders " == *" kernels "* ]]; then
  kernels=$(sed -n '/set(TARNWICK_KERNEL_SOURCES/,/CACHE/p' "$root/library/kernels/CMakeLists.txt" |
    grep -o '[A-Za-z0-9_]*\.cpp')
  for kernel in $kernels; do
    source="$root/library/kernels/$kernel"
    compile "$source" .sse2 -O2 -DTARNWICK_KERNEL_BUILD=1 &
    compile "$source" .avx2 -O2 -DTARNWICK_KERNEL_BUILD=2 -mavx2 -mfma -mbmi2 &
    compile "$source" .avx512 -O2 -DTARNWICK_KERNEL_BUILD=3 -mavx512f -mavx512bw -mavx512vl -mavx2 -mfma -mbmi2 &
    wait
  done
fi
link_options=""
if [[ -n ${product:-} ]]; then
  for source in "$root"/product/*.cpp; do compile "$source"; done
  for source in $product_generated; do compile "$cmake_build/$source"; done
  # The creation road and the load-time resource registration are reached
  # by name only, as the CMake build links them.
  link_options="-Wl,--undefined=_Z20CreatePluginInstanceRK19YPluginCreationInfo -Wl,--undefined=_Z25RegisterEmbeddedResourcesv"
fi
ar rcs "$build/libfuzz_$target.a" $(find "$objects" -name '*.o')
# shellcheck disable=SC2086
$compiler $flags -fsanitize=fuzzer $link_options "$root/tests/fuzz/$entry" "$build/libfuzz_$target.a" $libraries \
  -o "$build/fuzz_$target"

work="$build/fuzz-corpus/$target"
crashes="$build/fuzz-crashes/$target"
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# shellcheck disable=SC2086
exec "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$crashes/" "$@" "$work" $seeds
