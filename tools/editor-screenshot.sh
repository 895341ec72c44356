#!/usr/bin/env bash
# Opens the installed plug-in's editor (~/.vst3/Tarnwick.vst3, from
# tools/build.sh) with our VST 3 test host under xvfb-run and saves its
# picture as a PNG; prints where the file is.
#   bash tools/editor-screenshot.sh [output.png] [bundle]
# The editor reads its GUI settings ("GPU.xml") from a temporary data folder
# that chooses the software drawing path, so the user's settings stay as they
# are. Installs the Debian packages of tools/packages-screenshot.txt (the
# X server, its authority tool, the editor's font and Mesa's drivers) when
# they are missing; builds nothing. Writes only the picture: the data folder
# goes when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$PWD/tarnwick-editor.png}
bundle=${2:-$HOME/.vst3/Tarnwick.vst3}
tool=${TARNWICK_SCREENSHOT_TOOL:-$root/build-release/tools/tarnwick-editor-screenshot}
if [ ! -x "$tool" ]; then
  echo "editor-screenshot: $tool is not built (run tools/build.sh first)" >&2
  exit 1
fi
if [ ! -d "$bundle" ]; then
  echo "editor-screenshot: $bundle is not installed (run tools/build.sh first)" >&2
  exit 1
fi
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$root/tools/packages-screenshot.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "installing Debian packages: ${missing[*]}"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-screenshot.XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/Corvane"
echo '<GPU Enable="0" HDPI="0"/>' >"$data/Corvane/GPU.xml"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" "$bundle" "$output"
