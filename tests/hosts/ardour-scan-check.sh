#!/usr/bin/env bash
# Lets Debian ardour's headless scanners load the installable plug-in the way
# the host does and checks what they report: the VST 2.4 library and the VST 3
# bundle in the folder given (a build without the sanitizers).
#   bash tests/hosts/ardour-scan-check.sh <folder with Tarnwick.so and Tarnwick.vst3>
set -euo pipefail
folder=$1
scanners=/usr/lib/ardour7
fail() { echo "ardour-scan-check: $*" >&2; exit 1; }
[ -x "$scanners/ardour-vst-scanner" ] || fail "ardour's scanners are missing (install the Debian package ardour)"
[ -f "$folder/Tarnwick.so" ] || fail "$folder/Tarnwick.so is missing (run tools/build.sh)"
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME=$cache LD_LIBRARY_PATH=$scanners
timeout 120 "$scanners/ardour-vst-scanner" "$folder/Tarnwick.so" >/dev/null 2>&1 || fail "the VST 2.4 scanner refused the library"
timeout 120 "$scanners/ardour-vst3-scanner" "$folder/Tarnwick.vst3" >/dev/null 2>&1 || fail "the VST 3 scanner refused the bundle"
v2=$(cat "$cache"/ardour7/vst/*.v2i)
v3=$(cat "$cache"/ardour7/vst/*.v3i)
expect() {
  grep -q -- "$2" <<<"$1" || fail "expected $2 in the scanner's report"
}
expect "$v2" 'id="1415665515"'
expect "$v2" 'name="Tarnwick"'
expect "$v2" 'creator="Corvane"\|vendor="Corvane"'
expect "$v2" 'n_inputs="2"'
expect "$v2" 'n_outputs="2"'
expect "$v2" 'has_editor="1"'
expect "$v3" 'uid="436F56616170726F5461576B5461576B"'
expect "$v3" 'name="Tarnwick"'
# ardour shows the class record's vendor when the class has one (the factory's
# only when it is empty): this is the class's maker.
expect "$v3" 'vendor="Corvane"'
expect "$v3" 'category="Fx"'
expect "$v3" 'n_inputs="2"'
echo "ardour's scanners accept Tarnwick (VST 2.4 and VST 3)"
