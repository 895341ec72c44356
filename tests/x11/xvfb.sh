#!/bin/sh
# The display of a test program labelled "display": one Xvfb per program and
# run, on a display number the server picks itself (-displayfd), at
# 1920 x 1080 x 24 with GLX and RANDR, reachable only through its local socket.
#
#   xvfb.sh start <state file>   writes DISPLAY=:<n> and PID=<pid> to the file
#   xvfb.sh stop <state file>    ends that server by its process id
set -eu
action=$1
state=$2

case "$action" in
start)
  rm -f "$state" "$state.number"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset \
    3>"$state.number" >"$state.log" 2>&1 &
  pid=$!
  tries=0
  until [ -s "$state.number" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$state.log" >&2
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
  number=$(tr -d '\n' <"$state.number")
  printf 'DISPLAY=:%s\nPID=%s\n' "$number" "$pid" >"$state"
  DISPLAY=":$number" xdpyinfo >/dev/null
  ;;
stop)
  [ -f "$state" ] || exit 0
  pid=$(sed -n 's/^PID=//p' "$state")
  rm -f "$state" "$state.number" "$state.log"
  [ -n "$pid" ] || exit 0
  kill "$pid" 2>/dev/null || exit 0
  # Wait for it to go, so the next run finds its display number free.
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
    tries=$((tries + 1))
    sleep 0.1
  done
  ;;
*)
  echo "usage: xvfb.sh start|stop <state file>" >&2
  exit 2
  ;;
esac
