#!/usr/bin/env bash
# How long a signed-in start takes to show the month with its events, set
# against a bare SDL2 + OpenGL window's first frame (bench/bare_gl_window.cpp),
# the two taking turns on one virtual display of the script's own.
# tavik-local-services, seeded with its demo account, serve the application;
# the weeks the month opens on are filled to 360 events besides
# (bench/signed_in_app.sh: 20 titles of their own on 18 days); the script
# signs the demo account in once through the sign-in form (xdotool), and
# each counted start then opens on
# the stored session. With SIGNED_IN_START_OFFLINE=1 (bench/
# signed_in_start_offline.sh) the services are stopped after that sign-in,
# and each start shows the month from the device's copy of it. A
# start counts from just before the application's exec (its folders and
# settings are made before) until it first presents a frame that shows one
# of those events' titles: the time TAVIKCAL_SHOWN_TEXT_FILE was
# written, right after that frame was presented (the file is looked at every
# 10 ms). The bare window likewise writes its time after its first swap.
# Then the start's last changed frame: the last present that carried pixels
# (TAVIKCAL_FIRST_FRAMES_FILE's "changed" lines) before the window has been
# still for three seconds, and how many frames changed after the first with
# the events.
# The GL program cache is kept between the starts, as a user's is.
# Run by hand, like the other benchmarks:
#   bench/signed_in_start.sh [build folder] [runs, at least 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
runs=${2:-5}
offline=${SIGNED_IN_START_OFFLINE:-0}
app="$build_dir/app/tavikcal"
bare="$build_dir/bench/bench_bare_gl_window"
[ -x "$app" ] || { echo "no $app: build the tavikcal target first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build the bench_bare_gl_window target first" >&2; exit 1; }

source bench/signed_in_app.sh
sign_in_once
stop_app

now() { date +%s.%N; }
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }

if [ "$offline" = 1 ]; then
  kill "$services_pid"; wait "$services_pid" 2>/dev/null || true; services_pid=
fi

: >"$work/bare_ms"
: >"$work/app_ms"
: >"$work/last_ms"
: >"$work/after_frames"
# The time of the last "changed" line, and how many came after $1.
last_change() { awk '$1 == "changed" { t = $2 } END { print t }' "$work/first"; }
changes_after() { awk -v s="$1" '$1 == "changed" && $2 > s { n++ } END { print n + 0 }' "$work/first"; }
for _ in $(seq 1 "$runs"); do
  rm -f "$work/bare"
  t0=$(now)
  DISPLAY="$display" BARE_FIRST_FRAME_FILE="$work/bare" "$bare" >/dev/null 2>&1 || { echo "the bare window failed" >&2; exit 1; }
  elapsed_ms "$t0" "$(cat "$work/bare")" >>"$work/bare_ms"

  prepare_start
  rm -f "$work/first"
  t0=$(now)
  start_app
  shown=
  for _ in $(seq 1 6000); do
    if shows_events; then
      # Written whole by a rename, so the file's time is the frame's.
      shown=$(stat -c %.9Y "$work/shown")
      break
    fi
    sleep 0.01
  done
  [ -n "$shown" ] || { echo "a signed-in start did not show the month's events within a minute" >&2; exit 1; }
  # Still: no frame changed for three seconds.
  last=$(last_change)
  for _ in $(seq 1 60); do
    sleep 3
    [ "$(last_change)" = "$last" ] && break
    last=$(last_change)
  done
  stop_app
  elapsed_ms "$t0" "$shown" >>"$work/app_ms"
  elapsed_ms "$t0" "$last" >>"$work/last_ms"
  changes_after "$shown" >>"$work/after_frames"
done

[ "$offline" = 1 ] && kind="offline start (services stopped) to the saved month" || kind="signed-in start to the month"
report_pair "$kind with its events, ${runs} runs of each, alternating, on $display" \
  "bare window, first frame" "app, month with its events" "month / bare" 1.60 1
cp "$work/last_ms" "$work/app_ms"
report_pair "the same starts to their last changed frame (frames changed after the events: $(tr '\n' ' ' <"$work/after_frames"))" \
  "bare window, first frame" "app, last changed frame" "last change / bare" 1.60 1
