#!/usr/bin/env bash
# How long the application takes to show its sign-in form, set against the
# least any window of ours could take: a bare SDL2 + OpenGL window that
# compiles three small programs and presents one cleared frame
# (bench/bare_gl_window.cpp). Both run on one virtual display of the
# script's own, taking turns, so load on the machine falls on both alike.
# The application runs signed out with every service address refused and
# XDG folders in a temporary folder; it reports (TAVIKCAL_FIRST_FRAMES_FILE)
# when its first frame was presented and when the first frame holding the
# form was. Each kind of start is measured with the GL program cache empty
# (cold: every program compiled) and kept from the run before (warm).
# Run by hand, like the other benchmarks:
#   bench/startup_first_frame.sh [build folder] [runs per kind, at least 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
runs=${2:-5}
app="$build_dir/app/tavikcal"
bare="$build_dir/bench/bench_bare_gl_window"
[ -x "$app" ] || { echo "no $app: build the tavikcal target first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build the bench_bare_gl_window target first" >&2; exit 1; }

source bench/signed_out_app.sh

now() { date +%s.%N; }
# Milliseconds from $1 to $2, both seconds since 1970.
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }

# One start of the bare window; appends its milliseconds to the first frame to bare_ms.
bare_run() {
  rm -f "$work/bare"
  local t0
  t0=$(now)
  DISPLAY="$display" BARE_FIRST_FRAME_FILE="$work/bare" "$bare" >/dev/null 2>&1 || { echo "the bare window failed" >&2; exit 1; }
  elapsed_ms "$t0" "$(cat "$work/bare")" >>"$work/bare_ms"
}

# One start of the application with the state folder $1; appends the
# milliseconds to its first presented frame to app_first_ms and to the first
# that held the form to app_form_ms.
app_run() {
  local state=$1 t0
  rm -f "$work/first"
  t0=$(now)
  start_signed_out_app "$state" TAVIKCAL_FIRST_FRAMES_FILE="$work/first"
  wait_for "grep -q '^form ' '$work/first' 2>/dev/null" 600 ||
    { echo "the sign-in form was not presented within a minute" >&2; cat "$work/out" >&2; exit 1; }
  kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=
  elapsed_ms "$t0" "$(sed -n 's/^presented //p' "$work/first")" >>"$work/app_first_ms"
  elapsed_ms "$t0" "$(sed -n 's/^form //p' "$work/first")" >>"$work/app_form_ms"
}

# min, median and max of the numbers on standard input.
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%8.1f %8.1f %8.1f", v[1], m, v[NR] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "start-up to the first frame, ${runs} runs of each, alternating, on $display"
printf "%-34s %8s %8s %8s  (ms)\n" "" min median max
for cache in cold warm; do
  : >"$work/bare_ms"; : >"$work/app_first_ms"; : >"$work/app_form_ms"
  state="$work/state-$cache"
  rm -rf "$state"
  # The warm runs start from a cache the application filled on a start before.
  if [ "$cache" = warm ]; then
    app_run "$state"
    : >"$work/app_first_ms"; : >"$work/app_form_ms"
  fi
  for _ in $(seq 1 "$runs"); do
    [ "$cache" = cold ] && rm -rf "$state"
    bare_run
    app_run "$state"
  done
  printf "%-34s %s\n" "bare window, first frame ($cache)" "$(summary <"$work/bare_ms")"
  printf "%-34s %s\n" "app, first presented frame" "$(summary <"$work/app_first_ms")"
  printf "%-34s %s\n" "app, first frame with the form" "$(summary <"$work/app_form_ms")"
  awk -v a="$(median <"$work/app_form_ms")" -v b="$(median <"$work/bare_ms")" -v c="$cache" \
    'BEGIN { printf "ratio of medians, form / bare (%s): %.2f (target 1.30 or less)\n", c, a / b }'
done
