#!/usr/bin/env bash
# Lets Debian's Ardour open a plug-in's window, VST 3 and VST 2.4, under an
# Xvfb of its own with the dummy audio backend, and checks the window: it
# appears with the plug-in's name in its title and is not one colour. With a
# size, the plug-in's own X window (class "YWindow...", ours) has that size
# (for VST 3 that height and at least that width: Ardour widens a resizable
# view to the toolbar of its plug-in window).
# With a golden picture of the editor at that size, the window's picture is
# the golden scaled to the art it shows (the smaller of the two ratios,
# centred, dark margins: tests/hosts/ardour/window_art.py), so an art cut at
# the window's edge fails; then the editor's corner is dragged by xdotool and
# the rescaled picture checked the same way. In both formats.
# The session file asks Ardour to reopen the window.
#   bash tests/hosts/ardour-window-check.sh <name> <bundle.vst3> <library.so> [<width>x<height> [<golden.png>]]
# With ARDOUR_WINDOW_SHOTS naming a folder, the screen of each format is
# saved there ("VST3.png", "VST2.png", and "VST3-dragged.png",
# "VST2-dragged.png" after the drag).
# (a build without the sanitizers: foreign hosts hang at exit with them).
set -euo pipefail
name=$1
bundle=$2
library=$3
size=${4:-}
golden=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
scanners=/usr/lib/ardour7
python=/usr/bin/python3
fail() { echo "ardour-window-check: $*" >&2; exit 1; }
# Each step's bound is what it may take on an idle machine, lengthened with
# the machine's load (tools/load-deadline.py): Ardour's steps are a few
# seconds of work, but a busy machine gives its processes a small share.
bounded() { "$python" "$here/../../tools/load-deadline.py" "$@"; }
export ARDOUR_CHECK_TOOLS=$here/../../tools
command -v ardour >/dev/null || fail "ardour is missing (install the Debian package ardour)"
[ -d "$bundle" ] || fail "$bundle is missing"
[ -f "$library" ] || fail "$library is missing"
[ -z "$golden" ] || [ -f "$golden" ] || fail "$golden is missing"

work=$(mktemp -d)
xvfb_state=$work/xvfb.state
ardour_pid=
cleanup() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null || true
  sh "$here/../x11/xvfb.sh" stop "$xvfb_state"
  rm -rf "$work"
}
trap cleanup EXIT

# A home of the run's own: no first-run wizard, the dummy backend started at
# once; the plug-in's settings stay in it too.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$XDG_CACHE_HOME" "$HOME/.vst3" "$HOME/.vst"
: >"$XDG_CONFIG_HOME/ardour7/.a7"
cp "$here/ardour/config" "$XDG_CONFIG_HOME/ardour7/config"
# Copies keep their times: the scanners' caches (stamped in whole seconds)
# must be newer than the modules for the host to take them.
cp -rp "$bundle" "$HOME/.vst3/"
cp -p "$library" "$HOME/.vst/"
# Ardour's scanners fill its plug-in cache as the host's own scan does.
(
  export LD_LIBRARY_PATH=$scanners
  bounded 120 "$scanners/ardour-vst3-scanner" "$HOME/.vst3/$(basename "$bundle")" >/dev/null 2>&1 ||
    fail "the VST 3 scanner refused $bundle"
  bounded 120 "$scanners/ardour-vst-scanner" "$HOME/.vst/$(basename "$library")" >/dev/null 2>&1 ||
    fail "the VST 2.4 scanner refused $library"
)

export ARDOUR_CHECK_HERE=$here
sh "$here/../x11/xvfb.sh" start "$xvfb_state"
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$xvfb_state")
export DISPLAY

# One format: a session with a stereo track holding the plug-in, whose
# window the session file marks open.
check() {
  local type=$1 label=$2
  local session=$work/$label
  rm -rf "$session"
  bounded 60 ardour7-new_empty_session -s 48000 "$session" S >"$work/new-$label.log" 2>&1 ||
    { tail -20 "$work/new-$label.log" >&2; fail "$label: no empty session"; }
  cat >"$work/add.lua" <<EOF
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = load_session("$session", "S")
assert(s, "session not loaded")
local tracks = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local proc = ARDOUR.LuaAPI.new_plugin(s, "$name", ARDOUR.PluginType.$type, "")
assert(not proc:isnil(), "plug-in not found")
assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0, "plug-in not added")
s:save_state("", false, false, false, false, false)
close_session()
EOF
  bounded 120 ardour7-lua "$work/add.lua" >"$work/lua.log" 2>&1 || { cat "$work/lua.log" >&2; fail "$label: ardour7-lua failed"; }
  "$python" - "$session/S.ardour" <<'EOF' || fail "$label: the session holds no plug-in"
import sys
import xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
root = tree.getroot()
route = next(r for r in root.iter("Route") if r.get("name") == "T")
plugin = next(p for p in route.iter("Processor") if p.find("lv2") is None and p.get("type") in ("vst3", "lxvst"))
extra = root.find("Extra")
if extra is None:
    extra = ET.SubElement(root, "Extra")
ui = extra.find("UI")
if ui is None:
    ui = ET.SubElement(extra, "UI")
ET.SubElement(ui, "Window", name="P-%s-%s" % (route.get("id"), plugin.get("id")), visible="1")
tree.write(path, encoding="UTF-8", xml_declaration=True)
EOF
  ardour -n -a "$session/S.ardour" >"$work/ardour-$label.log" 2>&1 &
  ardour_pid=$!
  local window
  window=$(bounded 90 xdotool search --sync --onlyvisible --name "$name" | head -1) || true
  if [ -z "$window" ]; then
    tail -20 "$work/ardour-$label.log" >&2
    fail "$label: no window titled $name"
  fi
  # The plug-in's window as Ardour shows it, and ours inside it: waited for
  # (each at most a bounded time), then checked until Ardour has laid it out
  # and it has painted.
  local own=
  if [ -n "$size" ]; then
    own=$(bounded 90 xdotool search --sync --onlyvisible --classname '^YWindow' 2>/dev/null | head -1) || true
    if [ -z "$own" ]; then
      [ -n "${ARDOUR_WINDOW_SHOTS:-}" ] &&
        "$python" -c "from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save('$ARDOUR_WINDOW_SHOTS/failed.png')" &&
        cp "$work/ardour-$label.log" "$ARDOUR_WINDOW_SHOTS/failed.log"
      fail "$label: no YWindow in $name's window"
    fi
  fi
  local shot
  shot=$(echo "$label" | tr -d ' ' | sed 's/2\.4/2/')
  "$python" - "$DISPLAY" "${own:-$window}" "$size" "$label" "${ARDOUR_WINDOW_SHOTS:-}" "$golden" "$shot" <<'EOF' || fail "$label: the window is not right"
import os, subprocess, sys, time
from PIL import ImageGrab
display, window, size, label, shots, golden, shot = sys.argv[1:8]
sys.path.insert(0, os.path.join(os.environ["ARDOUR_CHECK_HERE"], "ardour"))
from window_art import art_problem, LoadScaledDeadline

# What is wrong with the window now (None when nothing is), its place and
# size, its colours and the screen.
def look():
    screen = ImageGrab.grab(xdisplay=display)
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout
    field = lambda key: int(next(l for l in info.splitlines() if l.strip().startswith(key)).split(":")[1])
    x, y, w, h = field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")
    # Ardour widens a resizable VST 3 view to its plug-in window's toolbar; a
    # VST 2.4 editor keeps the size it asked for, unless Ardour's layout ran
    # before the editor's size request was seen (on a busy machine), when it
    # gets the plug-in window's size, at least the one asked, and fills it.
    if size:
        want = tuple(int(v) for v in size.split("x"))
        fits = (w >= want[0] and h >= want[1]) if label == "VST 2.4" else (w >= want[0] and h == want[1])
        if not fits:
            return "%s: the plug-in window is %dx%d, not %s" % (label, w, h, size), (x, y, w, h), None, screen
    colours = screen.crop((x, y, x + w, y + h)).getcolors(maxcolors=1 << 20)
    if colours is not None and len(colours) < 2:
        return "%s: the plug-in window is one colour" % label, (x, y, w, h), colours, screen
    if golden:
        problem = art_problem(screen.crop((x, y, x + w, y + h)), golden, label)
        if problem is not None:
            return problem, (x, y, w, h), colours, screen
    return None, (x, y, w, h), colours, screen

deadline = LoadScaledDeadline(30)
while True:
    problem, (x, y, w, h), colours, screen = look()
    if problem is None or deadline.passed():
        break
    time.sleep(0.2)
if shots:
    screen.save(os.path.join(shots, shot + ".png"))
if problem is not None:
    sys.exit(problem)
print("%s: %dx%d at %d,%d, %s colours" % (label, w, h, x, y, "many" if colours is None else len(colours)))
EOF
  # The editor's corner dragged 200 x 220 pixels outwards by the pointer, as
  # a user resizes it; the art follows: our window grows, and its picture is
  # the whole art at the new size, as above.
  if [ -n "$own" ] && [ -n "$golden" ]; then
    "$python" - "$DISPLAY" "$own" "$label" "${ARDOUR_WINDOW_SHOTS:-}" "$golden" "$shot" <<'EOF' || fail "$label: the corner drag does not show the whole art rescaled"
import os, subprocess, sys, time
from PIL import ImageChops, ImageGrab
display, window, label, shots, golden, shot = sys.argv[1:7]
sys.path.insert(0, os.path.join(os.environ["ARDOUR_CHECK_HERE"], "ardour"))
from window_art import art_problem, LoadScaledDeadline

def place():
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout
    field = lambda key: int(next(l for l in info.splitlines() if l.strip().startswith(key)).split(":")[1])
    return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")

def picture(x, y, w, h):
    return ImageGrab.grab(xdisplay=display).crop((x, y, x + w, y + h)).convert("RGB")

def xdotool(*words):
    subprocess.run(["xdotool"] + [str(w) for w in words], check=True, timeout=10)

x, y, w, h = place()
corner = (x + w - 2, y + h - 2)
xdotool("mousemove", *corner, "mousedown", 1)
xdotool("mousemove", corner[0] + 100, corner[1] + 110)
xdotool("mousemove", corner[0] + 200, corner[1] + 220)
xdotool("mouseup", 1)
xdotool("mousemove", 0, 0)
# Waited for (at most 30 s on an idle machine): the window grown and its picture the whole art.
# Two pictures alike are not enough: on a busy machine the last rows of a
# repaint can stay behind for longer than a look.
deadline = LoadScaledDeadline(30)
now, problem = None, None
while True:
    nx, ny, nw, nh = place()
    now = picture(nx, ny, nw, nh) if nw > w else None
    problem = None if now is None else art_problem(now, golden, label + " after the drag")
    if now is not None and problem is None:
        break
    if deadline.passed():
        break
    time.sleep(0.3)
if now is None:
    sys.exit("%s: after the drag the window is %dx%d (was %dx%d)" % (label, nw, nh, w, h))
if shots:
    now.save(os.path.join(shots, shot + "-dragged.png"))
if problem is not None:
    sys.exit(problem)
EOF
  fi
  # Ctrl+Q on the main window ends Ardour; else its process id does.
  local main
  main=$(xdotool search --onlyvisible --name "^S - Ardour" 2>/dev/null | head -1) || true
  [ -n "$main" ] && bounded 10 xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+q 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$ardour_pid" 2>/dev/null; then
    kill "$ardour_pid" 2>/dev/null || true
    wait "$ardour_pid" 2>/dev/null || true
  fi
  ardour_pid=
}

check VST3 "VST 3"
check LXVST "VST 2.4"
echo "Ardour opens $name's window (VST 3 and VST 2.4)"
