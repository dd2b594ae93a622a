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

source bench/signed_out_app.sh
start_signed_out_app "$work/state" TAVIKCAL_FRAME_COUNT_FILE="$work/frames"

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
