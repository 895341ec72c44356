#!/usr/bin/env bash
# Installs the Debian packages, then configures and builds everything into build/.
# TARNWICK_SANITIZE=0 builds without AddressSanitizer/UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
# Builds from other clones of this tree share ccache's results.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
sanitize=${TARNWICK_SANITIZE:-1}
[ "$sanitize" = 1 ] && san=ON || san=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=$san >/dev/null
cmake --build build -j "$(nproc)"

# The plug-in for real hosts: hosts do not run the sanitizers' runtimes, so the
# installed library comes from a build without them (build-release/; the same
# tree as build/ when TARNWICK_SANITIZE=0).
if [ "$sanitize" = 1 ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=OFF \
    -DTARNWICK_BENCH=OFF >/dev/null
  cmake --build build-release -j "$(nproc)" --target tarnwick_shared
  plugin_build=build-release
else
  plugin_build=build
fi
install -D -m 0644 "$plugin_build/product/Tarnwick.so" "$HOME/.vst/Tarnwick.so"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tarnwick.vst3"
cp -r "$plugin_build/product/Tarnwick.vst3" "$HOME/.vst3/"
echo "installed: $HOME/.vst/Tarnwick.so (VST 2.4), $HOME/.vst3/Tarnwick.vst3 (VST 3)"

# A new user sees the plug-in load and process: a generated test signal
# rendered through the installed bundle.
bash tools/render-demo.sh "$HOME/.vst3/Tarnwick.vst3"
