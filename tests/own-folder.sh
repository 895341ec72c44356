#!/bin/sh
# Runs a test's command in a folder of its own under the temporary folder
# ($TMPDIR, else /tmp): the command's home folder, its XDG data,
# configuration, cache and state folders and its TMPDIR lie in it, so that
# the test, and the hosts, window managers, plug-ins and tools it runs, write
# nowhere else (not in the user's home). The folder goes afterwards. What the
# command left in its TMPDIR is listed, and fails a run that passed: a test
# removes the files it made.
#
#   own-folder.sh <program> [<argument>...]
set -u
base=${TMPDIR:-/tmp}
folder=$(mktemp -d "${base%/}/tarnwick-test.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$folder/home" "$folder/tmp" || exit 1
export HOME="$folder/home" TMPDIR="$folder/tmp"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
# The user's fontconfig files, empty (tests/TestTemp.h says why).
mkdir -p "$XDG_CONFIG_HOME/fontconfig/conf.d" || exit 1
printf '<?xml version="1.0"?>\n<fontconfig/>\n' >"$XDG_CONFIG_HOME/fontconfig/fonts.conf"
# Mesa's compiled shaders are not kept: a shader the software renderer loads
# from its cache can draw a glyph's edge one level off the one it compiled,
# so a picture compared with one drawn before would depend on the cache.
export MESA_SHADER_CACHE_DISABLE=true
"$@"
status=$?
left=$(cd "$TMPDIR" && find . -mindepth 1 -maxdepth 2 | sort)
if [ -n "$left" ]; then
  echo "The test left these in its temporary folder (\$TMPDIR):" >&2
  echo "$left" >&2
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"
