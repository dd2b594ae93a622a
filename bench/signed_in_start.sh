#!/usr/bin/env bash
# How long a signed-in start takes to show the month with its events, set
# against a bare SDL2 + OpenGL window's first frame (bench/bare_gl_window.cpp),
# the two taking turns on one virtual display of the script's own.
# tavik-local-services, seeded with its demo account, serve the application;
# the script signs the demo account in once through the sign-in form
# (xdotool), and each counted start then opens on the stored session. A
# start counts from just before the application's exec (its folders and
# settings are made before) until it first presents a frame that shows one
# of the demo month's event titles: the time TAVIKCAL_SHOWN_TEXT_FILE was
# written, right after that frame was presented (the file is looked at every
# 10 ms). The bare window likewise writes its time after its first swap.
# The GL program cache is kept between the starts, as a user's is.
# Run by hand, like the other benchmarks:
#   bench/signed_in_start.sh [build folder] [runs, at least 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
runs=${2:-5}
app="$build_dir/app/tavikcal"
bare="$build_dir/bench/bench_bare_gl_window"
services="$build_dir/modules/testing_local_services/tavik-local-services"
[ -x "$app" ] || { echo "no $app: build the tavikcal target first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build the bench_bare_gl_window target first" >&2; exit 1; }
[ -x "$services" ] || { echo "no $services: build the tavik-local-services target first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed to sign in" >&2; exit 1; }

source bench/signed_out_app.sh
services_pid=
trap 'cleanup; [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null && wait "$services_pid" 2>/dev/null; true' EXIT

now() { date +%s.%N; }
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%8.1f %8.1f %8.1f", v[1], m, v[NR] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$work/services"
XDG_STATE_HOME="$work/services" "$services" --seed >"$work/services.out" 2>&1 &
services_pid=$!
wait_for "grep -q '^listening on ' '$work/services.out'" 900 || { echo "the services did not start" >&2; exit 1; }
base=$(sed -n 's/^listening on //p' "$work/services.out")
email=$(sed -n 's/^demo e-mail: //p' "$work/services.out")
password=$(sed -n 's/^demo password: //p' "$work/services.out")
titles='Stand-up|Design review|1:1 with Sam|Planning|Customer call|Code review|Lunch with Ana|Budget check|Interview|Retro|Roadmap sync|Focus time|Gym|Groceries|Piano lesson|Dinner with friends|Call mum|Run in the park|Weekly team meeting|Book club'

notification_base=$(sed -n 's/^notifications on //p' "$work/services.out")
google_base=$(sed -n 's/^google on //p' "$work/services.out")
mkdir -p "$work/app-state" "$work/app-data"

# Starts the application on the account's folders; its output goes to
# $work/out. The shown-text file is removed before: prepare_start.
prepare_start() { rm -f "$work/shown"; }
start_app() {
  env DISPLAY="$display" HOME="$work" XDG_STATE_HOME="$work/app-state" XDG_DATA_HOME="$work/app-data" \
    TAVIKCAL_SERVICE_BASE="$base" TAVIKCAL_IDENTITY_BASE="$base" \
    TAVIKCAL_NOTIFICATION_BASE="$notification_base" TAVIKCAL_GOOGLE_BASE="$google_base" \
    TAVIKCAL_SHOWN_TEXT_FILE="$work/shown" TAVIKCAL_FIRST_FRAMES_FILE="$work/first" "$@" "$app" >"$work/out" 2>&1 &
  app_pid=$!
}
stop_app() { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=; }
shows_events() { grep -qE "$titles" "$work/shown" 2>/dev/null; }

# Signing in once, through the form: e-mail, password, Sign In, at their
# places in the 829 x 972 window.
rm -f "$work/first"
prepare_start
start_app
wait_for "grep -q '^form ' '$work/first' 2>/dev/null" 600 || { echo "no sign-in form" >&2; cat "$work/out" >&2; exit 1; }
window=$(DISPLAY="$display" xdotool search --onlyvisible --name 'tavik.cal' | head -n 1)
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
field() {
  DISPLAY="$display" xdotool mousemove $((X + 414)) $((Y + $1)) click 1
  sleep 0.3
  [ -z "${2:-}" ] || DISPLAY="$display" xdotool type --delay 20 "$2"
}
field 467 "$email"
field 514 "$password"
field 592
wait_for shows_events 600 || { echo "the month did not show the demo events after signing in" >&2; exit 1; }
stop_app

: >"$work/bare_ms"
: >"$work/app_ms"
for _ in $(seq 1 "$runs"); do
  rm -f "$work/bare"
  t0=$(now)
  DISPLAY="$display" BARE_FIRST_FRAME_FILE="$work/bare" "$bare" >/dev/null 2>&1 || { echo "the bare window failed" >&2; exit 1; }
  elapsed_ms "$t0" "$(cat "$work/bare")" >>"$work/bare_ms"

  prepare_start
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
  stop_app
  elapsed_ms "$t0" "$shown" >>"$work/app_ms"
done

echo "signed-in start to the month with events, ${runs} runs of each, alternating, on $display"
printf "%-34s %8s %8s %8s  (ms)\n" "" min median max
printf "%-34s %s\n" "bare window, first frame" "$(summary <"$work/bare_ms")"
printf "%-34s %s\n" "app, month with its events" "$(summary <"$work/app_ms")"
awk -v a="$(median <"$work/app_ms")" -v b="$(median <"$work/bare_ms")" \
  'BEGIN { printf "ratio of medians, month / bare: %.2f (target 1.60 or less)\n", a / b }'
