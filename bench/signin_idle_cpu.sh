#!/usr/bin/env bash
# What the idle sign-in page costs: the application alone (signed out, every
# service address refused) on a virtual display of its own. Once the page
# has drawn a few hundred frames (its logo's introduction is over), the CPU
# the process used over five seconds (utime + stime of /proc/<pid>/stat, in
# clock ticks) and the frames it drew meanwhile, also per frame and split
# between its threads; then the same with the window hidden. Then, on the
# same display, the yardstick: a bare window (bench/bare_gl_window.cpp) that
# animates a region of the logo's size 60 times a second with 400 small
# blended quads, and with none (the region only cleared, read back and put
# into the window). Run by hand, like the other
# benchmarks (the yardstick needs the bench_bare_gl_window target):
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
ticks() { awk '{ print $14 + $15 }' "/proc/${1:-$app_pid}/stat"; }
# The application's CPU ticks by kind of thread, one "kind ticks" line each:
# the software rasteriser's threads counted together, the others by name.
thread_ticks() {
  awk '{ name = $0; sub(/^[0-9]+ \(/, "", name); sub(/\) [^)]*$/, "", name); gsub(/ /, "_", name)
         if (name ~ /^llvmpipe/) name = "rasteriser"; else if (name !~ /^qim-/) name = "main+other"
         rest = $0; sub(/^.*\) /, "", rest); split(rest, f, " "); sum[name] += f[12] + f[13] }
       END { for (k in sum) print k, sum[k] }' /proc/"$app_pid"/task/*/stat 2>/dev/null
}
measure() {
  local t0 f0 t1 f1 k0 k1
  k0=$(thread_ticks); t0=$(ticks); f0=$(drawn)
  sleep "$span"
  t1=$(ticks); f1=$(drawn); k1=$(thread_ticks)
  awk -v t="$((t1 - t0))" -v f="$((f1 - f0))" -v s="$span" -v hz="$(getconf CLK_TCK)" -v what="$1" \
    'BEGIN { printf "%-8s %6.1f CPU ticks/s (%.3f core)  %6.1f frames/s", what, t / s, t / s / hz, f / s
             if (f > 0) printf "  %.3f ticks/frame", t / f
             printf "\n" }'
  # Where a frame's ticks go: per kind of thread, over the same span.
  [ "$((f1 - f0))" -gt 0 ] || return 0
  printf '%s\n--\n%s\n' "$k0" "$k1" | awk -v f="$((f1 - f0))" -v s="$span" '
    $0 == "--" { after = 1; next }
    { if (after) b[$1] = $2; else a[$1] = $2 }
    END { for (k in b) if (b[k] - a[k] > 0) printf "           %-16s %6.1f ticks/s  %.3f ticks/frame\n", k, (b[k] - a[k]) / s, (b[k] - a[k]) / f }'
}

wait_for '[ "$(drawn)" -ge 300 ]' 1800 || { echo "the page did not draw 300 frames in three minutes" >&2; exit 1; }
echo "sign-in page, idle, ${span} s on $display ($(grep -m1 -o 'llvmpipe[^"]*' "$work/out" 2>/dev/null || echo 'renderer not logged'))"
measure shown

window=$(DISPLAY="$display" xdotool search --sync --pid "$app_pid" --onlyvisible 2>/dev/null | head -1)
DISPLAY="$display" xdotool windowunmap --sync "$window"
measure hidden

bare="$build_dir/bench/bench_bare_gl_window"
[ -x "$bare" ] || { echo "no $bare: build the bench_bare_gl_window target for the yardstick" >&2; exit 0; }
for quads in 400 0; do
  rm -f "$work/bare"
  DISPLAY="$display" BARE_FIRST_FRAME_FILE="$work/bare" BARE_ANIMATE_SECONDS=$((span + 3)) \
    BARE_ANIMATE_QUADS=$quads "$bare" >/dev/null 2>&1 &
  bare_pid=$!
  wait_for "[ -s '$work/bare' ]" 600 || { echo "the bare window showed no frame in a minute" >&2; exit 1; }
  sleep 1  # past the first frames, which compile the driver's shader variants
  t0=$(ticks "$bare_pid")
  sleep "$span"
  t1=$(ticks "$bare_pid")
  wait "$bare_pid" || true
  awk -v t="$((t1 - t0))" -v s="$span" -v hz="$(getconf CLK_TCK)" -v q="$quads" \
    'BEGIN { printf "bare window, 168 x 168 region at 60 frames/s, %3d quads: %6.1f CPU ticks/s (%.3f core)\n", q, t / s, t / s / hz }'
done
