#!/usr/bin/env bash
# The user's job: installs the build's Debian packages, builds the plug-in
# (VST 3 bundle, VST 2.4 library), tarnwick-render and the editor screenshot
# tool into build-release/ without sanitizers, installs the plug-in and
# renders a test signal through it.
# The tests and their sanitized tree are tools/test.sh's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/env.sh
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=OFF \
  -DTARNWICK_TESTS=OFF -DTARNWICK_UNITY=ON >/dev/null
cmake --build build-release -j "$jobs" --target tarnwick_shared tarnwick-render tarnwick-editor-screenshot

install -D -m 0644 build-release/product/Tarnwick.so "$HOME/.vst/Tarnwick.so"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tarnwick.vst3"
cp -r build-release/product/Tarnwick.vst3 "$HOME/.vst3/"

# A new user sees the plug-in load and process: a generated test signal
# rendered through the installed bundle.
echo
TARNWICK_RENDER_TOOL=build-release/tools/tarnwick-render bash tools/render-demo.sh "$HOME/.vst3/Tarnwick.vst3"
echo "installed:   $HOME/.vst/Tarnwick.so (VST 2.4)"
echo "             $HOME/.vst3/Tarnwick.vst3 (VST 3)"
