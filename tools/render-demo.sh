#!/usr/bin/env bash
# Renders a generated test signal (a sine sweep, then a short noise burst)
# through a VST 3 bundle with the tarnwick-render that tools/build.sh built,
# into a new temporary folder, and prints where the files are. The folder
# stays, so the files can be heard; its last line says how to remove it.
# Builds nothing.
#   bash tools/render-demo.sh [bundle]      (default: ~/.vst3/Tarnwick.vst3)
# TARNWICK_RENDER_TOOL names another build of the tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bundle=${1:-$HOME/.vst3/Tarnwick.vst3}
tool=${TARNWICK_RENDER_TOOL:-$root/build-release/tools/tarnwick-render}
if [ ! -x "$tool" ]; then
  echo "render-demo: $tool is not built (run tools/build.sh first)" >&2
  exit 1
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-render.XXXXXX")
if ! "$tool" --generate 2 "$bundle" "$folder/test-signal.wav" "$folder/rendered.wav"; then
  rm -rf "$folder"
  exit 1
fi
echo "test signal: $folder/test-signal.wav"
echo "rendered:    $folder/rendered.wav"
echo "(the folder stays; remove it with: rm -rf $folder)"
