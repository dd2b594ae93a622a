#!/usr/bin/env bash
# What the idle sign-in page costs: the application alone (signed out, every
# service address refused) on a virtual display of its own. Once the page
# has drawn a few hundred frames (its logo's introduction is over), the CPU
# the process used over five seconds (utime + stime of /proc/<pid>/stat, in
# clock ticks) and the frames it drew meanwhile; then the same with the
# window hidden. Run by hand, like the other benchmarks:
#   bench/signin_idle_cpu.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
app="$build_dir/app/tavikcal"
[ -x "$app" ] || { echo "no $app: build the tavikcal target first" >&2; exit 1; }
span=5

work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  true
}
trap cleanup EXIT

# Waits (at most $2 tenths of a second) until the command $1 succeeds.
wait_for() {
  for _ in $(seq 1 "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  eval "$1"
}

display=
for n in $(seq 140 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  if wait_for "[ -e /tmp/.X11-unix/X$n ]" 100; then display=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
done
[ -n "$display" ] || { echo "no virtual display could start" >&2; exit 1; }

mkdir -p "$work/state" "$work/data"
# Port 9 (discard) is refused on loopback: the page stays signed out and quiet.
env DISPLAY="$display" HOME="$work" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" \
  TAVIKCAL_FRAME_COUNT_FILE="$work/frames" \
  TAVIKCAL_SERVICE_BASE=http://127.0.0.1:9 TAVIKCAL_IDENTITY_BASE=http://127.0.0.1:9 \
  TAVIKCAL_NOTIFICATION_BASE=http://127.0.0.1:9 TAVIKCAL_GOOGLE_BASE=http://127.0.0.1:9 \
  "$app" >"$work/out" 2>&1 &
app_pid=$!

drawn() { sed -n 's/^drawn *//p' "$work/frames" 2>/dev/null || echo 0; }
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
measure() {
  local t0 f0 t1 f1
  t0=$(ticks); f0=$(drawn)
  sleep "$span"
  t1=$(ticks); f1=$(drawn)
  awk -v t="$((t1 - t0))" -v f="$((f1 - f0))" -v s="$span" -v hz="$(getconf CLK_TCK)" -v what="$1" \
    'BEGIN { printf "%-8s %6.1f CPU ticks/s (%.3f core)  %6.1f frames/s\n", what, t / s, t / s / hz, f / s }'
}

wait_for '[ "$(drawn)" -ge 300 ]' 1800 || { echo "the page did not draw 300 frames in three minutes" >&2; exit 1; }
echo "sign-in page, idle, ${span} s on $display ($(grep -m1 -o 'llvmpipe[^"]*' "$work/out" 2>/dev/null || echo 'renderer not logged'))"
measure shown

window=$(DISPLAY="$display" xdotool search --sync --pid "$app_pid" --onlyvisible 2>/dev/null | head -1)
DISPLAY="$display" xdotool windowunmap --sync "$window"
measure hidden
