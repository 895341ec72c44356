#!/usr/bin/env bash
# Runs every benchmark program of a build tree (<tree>/bench/bench_*) once at
# a minimal time, to show that each still runs to its end: no figure is
# checked. Prints one line per program (name, seconds, ok or
# FAILED) and exits non-zero when a program aborts, exits non-zero, runs past
# its timeout or has a benchmark report an error.
#
#   tools/bench-smoke.sh build-opt
#
# TARNWICK_BENCH_TIMEOUT sets each program's limit in seconds (300).
set -euo pipefail

if [ "${1:-}" != --inside-display ]; then
  if [ $# -ne 1 ]; then
    echo "usage: $0 <build tree>" >&2
    exit 2
  fi
  bench=$(cd "$1" && pwd)/bench
  if ! compgen -G "$bench/bench_*" >/dev/null; then
    echo "no benchmark programs in $bench" >&2
    exit 1
  fi
  # Every run starts as on a fresh machine: empty home, data, settings and
  # cache folders of its own (the developer's GPU settings, shader cache and
  # presets stay out, and nothing is left behind), removed at the end.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-bench-smoke-XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/logs"
  export HOME="$scratch/home" TMPDIR="$scratch/tmp"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  # Benchmarks that play audio in real time play a short stretch here.
  export TARNWICK_BENCH_SMOKE=1
  # One X server for every program, as the tests' (1920 x 1080 x 24, GLX and
  # RANDR). -noreset: by default the server resets when its last client
  # goes, which it does between most display benchmarks, and a connection
  # made during the reset fails ("no X display") on a busy machine.
  server="-screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset"
  xvfb-run -a -s "$server" "$BASH" "$0" --inside-display "$bench" "$scratch/logs"
  exit
fi

# ---- under the display ----

bench=$2
logs=$3
limit=${TARNWICK_BENCH_TIMEOUT:-300}
# Google Benchmark 1.7 takes the minimum in seconds. 1 ms still runs a fast
# benchmark's loop more than once (a fault of a later iteration shows) and a
# slow one once; 0 (one iteration of each) saves about a second of the whole
# run, which goes to benchmarks slow in one iteration (zlib at level 9 on
# 16 MB) or fixing their own iterations or minimum time (the editor idle at
# 40 FPS, the analyser's lock waits), which no flag shortens.
min_time=0.001
# The one error that is not a fault: a kernel build for an instruction set
# (AVX-512, AVX2) this processor lacks skips itself.
allowed_error="this processor cannot run the build"

# Tenths of a second, from microseconds.
seconds() { printf '%d.%d' $(($1 / 1000000)) $(($1 % 1000000 / 100000)); }

# Each from the bench folder, as a developer runs them.
cd "$bench"
failed=0
total_start=${EPOCHREALTIME/./}
for name in bench_*; do
  if [ ! -f "$name" ] || [ ! -x "$name" ]; then continue; fi
  log="$logs/$name.log"
  start=${EPOCHREALTIME/./}
  status=0
  # -k ends a program that ignores the timeout's SIGTERM. In braces, the
  # shell's own note of a signal's end ("Aborted") goes to the log too.
  { timeout -k 10 "$limit" "./$name" --benchmark_min_time="$min_time" --benchmark_color=false; } >"$log" 2>&1 ||
    status=$?
  took=$(seconds $((${EPOCHREALTIME/./} - start)))
  # A benchmark that calls SkipWithError still lets its program exit 0.
  errors=$(grep -a -o "ERROR OCCURRED: '[^']*'" "$log" | grep -v -F "'$allowed_error'" || true)
  reason=""
  if [ "$status" -eq 124 ] || { [ "$status" -eq 137 ] && [ "${took%.*}" -ge "$limit" ]; }; then
    # 137: the program ignored the timeout's SIGTERM and had SIGKILL.
    reason="timed out after ${limit} s"
  elif [ "$status" -gt 128 ]; then
    reason="killed by SIG$(kill -l $((status - 128)))"
  elif [ "$status" -ne 0 ]; then
    reason="exit status $status"
  elif [ -n "$errors" ]; then
    reason="$(printf '%s\n' "$errors" | wc -l) benchmark(s) reported an error"
  fi
  if [ -z "$reason" ]; then
    printf '%-24s %7s s  ok\n' "$name" "$took"
    continue
  fi
  failed=$((failed + 1))
  printf '%-24s %7s s  FAILED (%s)\n' "$name" "$took" "$reason"
  # The end of the program's output, where the abort or the errors are.
  { [ -n "$errors" ] && printf '%s\n' "$errors" | sort | uniq -c; tail -n 15 "$log"; } | sed 's/^/    /'
done
printf '%-24s %7s s  %s\n' total "$(seconds $((${EPOCHREALTIME/./} - total_start)))" "$([ "$failed" -eq 0 ] && echo ok || echo "$failed FAILED")"
[ "$failed" -eq 0 ]
