#!/usr/bin/env bash
# How long a key takes to reach the screen: in the running application,
# signed in (bench/signed_in_app.sh) with "Add Event"'s title field focused,
# each of 50 keys (sent as xdotool key sends them, bench/key_latency.py)
# typed into the empty title, then 50 more into a title of 10,000
# characters with the caret in its middle (5,000 typed, Home, 5,000 more),
# until the application next presents a frame
# (TAVIKCAL_FRAME_COUNT_FILE's window_pixels grows), set against the same for
# a bare SDL2 + OpenGL window that redraws a month's region of 360 quads at
# each key and puts it into the window (bench/bare_gl_window.cpp,
# BARE_KEY_FRAMES_FILE), on the same virtual display. Medians, and their
# ratio at each length. Run by hand, like the other benchmarks:
#   bench/key_latency.sh [build folder] [keys, at least 50]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
keys=${2:-50}
app="$build_dir/app/tavikcal"
bare="$build_dir/bench/bench_bare_gl_window"
[ -x "$app" ] || { echo "no $app: build the tavikcal target first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build the bench_bare_gl_window target first" >&2; exit 1; }

source bench/signed_in_app.sh
bare_pid=
trap 'cleanup; [ -n "$bare_pid" ] && kill "$bare_pid" 2>/dev/null && wait "$bare_pid" 2>/dev/null
      [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null && wait "$services_pid" 2>/dev/null; true' EXIT

click_at() { DISPLAY="$display" xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

sign_in_once TAVIKCAL_FRAME_COUNT_FILE="$work/frames"
# The "+" at the foot of the month opens "Add Event"; its title field is
# near the top of the dialog, in the 829 x 972 window. A feature survey the
# first signed-in start may show is closed first, as a user would; the click
# is made again while a page just shown takes no taps yet.
sleep 2
DISPLAY="$display" xdotool key Escape
opened=
for _ in 1 2 3 4 5; do
  click_at 797 942
  if wait_for "grep -qxF 'Add Event' '$work/shown'" 30; then opened=1; break; fi
done
[ -n "$opened" ] || { echo "no Add Event opened" >&2; exit 1; }
sleep 1
click_at 400 408
sleep 1
DISPLAY="$display" bench/key_latency.py "$work/frames" window_pixels "$keys" >"$work/app_ms"
typed=$(for i in $(seq 0 $((keys - 1))); do printf "\\$(printf %03o $((97 + i % 26)))"; done)
wait_for "grep -qF '$typed' '$work/shown'" 100 || { echo "the title field does not show the keys typed" >&2; exit 1; }

# The long title: the field emptied, 5,000 characters of words typed, the
# caret taken to the start and 5,000 more typed before the first, so that
# the caret stands in the middle of 10,000; the keys are timed there once
# the window has handled them all.
words() { awk -v n="$1" 'BEGIN { while (length(s) < n) s = s "weekly planning notes "; printf "%s", substr(s, 1, n) }'; }
DISPLAY="$display" xdotool key ctrl+a BackSpace
DISPLAY="$display" xdotool type --delay 1 "$(words 5000)"
DISPLAY="$display" xdotool key Home
DISPLAY="$display" xdotool type --delay 1 "$(words 5000)"
# Settled: the window drew no more than the caret's blinks (about four)
# in two seconds, so every key typed has been handled.
drawn() { sed -n 's/^drawn *//p' "$work/frames"; }
settled() {
  local last now
  last=$(drawn)
  for _ in $(seq 1 600); do
    sleep 2
    now=$(drawn)
    [ $((now - last)) -le 8 ] && return 0
    last=$now
  done
  return 1
}
settled || { echo "the window kept drawing after the long title was typed" >&2; exit 1; }
DISPLAY="$display" bench/key_latency.py "$work/frames" window_pixels "$keys" >"$work/long_ms"
stop_app

DISPLAY="$display" BARE_FIRST_FRAME_FILE="$work/bare" BARE_KEY_FRAMES_FILE="$work/bare_frames" "$bare" >/dev/null 2>&1 &
bare_pid=$!
wait_for "[ -s '$work/bare' ]" 600 || { echo "the bare window showed no frame in a minute" >&2; exit 1; }
DISPLAY="$display" xdotool search --sync --onlyvisible --name 'bare GL window' windowfocus 2>/dev/null || true
sleep 1
DISPLAY="$display" bench/key_latency.py "$work/bare_frames" presented "$keys" >"$work/bare_ms"
kill "$bare_pid"; wait "$bare_pid" 2>/dev/null || true; bare_pid=

report_pair "a key to the next presented frame, ${keys} keys each, on $display" \
  "bare window, month region" "app, Add Event's empty title" "app / bare, empty title" 1.20 2
cp "$work/long_ms" "$work/app_ms"
report_pair "the same with the caret in the middle of a 10,000-character title" \
  "bare window, month region" "app, Add Event's long title" "app / bare, 10,000 characters" 1.20 2
