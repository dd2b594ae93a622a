# Sourced by the benchmark scripts that run the application signed in, from
# the repository's top folder, once they have set $build_dir and $app: on a
# virtual display of its own (bench/signed_out_app.sh), starts
# tavik-local-services seeded with the demo account and fills the weeks a
# start shows to 360 events besides (bench/month_events.py: the 20 titles of
# $titles on the 18 days from the Monday of the week before today's). Gives
# the scripts start_app, stop_app, prepare_start, shows_events,
# sign_in_once, summary, median and report_pair; on exit it stops the
# services
# ($services_pid; a script that stops them earlier empties it).
services="$build_dir/modules/testing_local_services/tavik-local-services"
[ -x "$services" ] || { echo "no $services: build the tavik-local-services target first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed to sign in" >&2; exit 1; }

source bench/signed_out_app.sh
services_pid=
trap 'cleanup; [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null && wait "$services_pid" 2>/dev/null; true' EXIT

mkdir -p "$work/services"
XDG_STATE_HOME="$work/services" "$services" --seed >"$work/services.out" 2>&1 &
services_pid=$!
wait_for "grep -q '^listening on ' '$work/services.out'" 900 || { echo "the services did not start" >&2; exit 1; }
base=$(sed -n 's/^listening on //p' "$work/services.out")
email=$(sed -n 's/^demo e-mail: //p' "$work/services.out")
password=$(sed -n 's/^demo password: //p' "$work/services.out")
# Titles the demo's own events never have, so that a frame showing one
# shows the bench's events.
titles='Stand-up call|Design crit|1:1 with Kim|Sprint planning|Client call|Pull request review|Lunch with Eva|Budget review|Hiring panel|Sprint retro|Roadmap review|Deep work|Pool laps|Market run|Violin lesson|Supper with friends|Call dad|Evening run|Team sync|Reading circle'
bench/month_events.py "$base" "$email" "$password" "$titles" >/dev/null ||
  { echo "the month's events could not be made" >&2; exit 1; }

notification_base=$(sed -n 's/^notifications on //p' "$work/services.out")
google_base=$(sed -n 's/^google on //p' "$work/services.out")
mkdir -p "$work/app-state" "$work/app-data"

# Starts the application on the account's folders, with the variables
# (NAME=value) given; its output goes to $work/out. The shown-text file is
# removed before: prepare_start.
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

# Starts the application (with the variables given) and signs in once,
# through the form: e-mail, password, Sign In, at their places in the
# 829 x 972 window; returns once the month shows its events, the
# application still running. Its window's place is in $X and $Y.
sign_in_once() {
  rm -f "$work/first"
  prepare_start
  start_app "$@"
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
  wait_for shows_events 600 || { echo "the month did not show the bench's events after signing in" >&2; exit 1; }
}

# min, median and max of the numbers on standard input, with $1 decimals (1).
summary() {
  sort -n | awk -v d="${1:-1}" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    f = "%8." d "f"; printf f " " f " " f, v[1], m, v[NR] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The table of the figures in $work/bare_ms and $work/app_ms: its heading $1,
# the rows' names $2 (the bare window) and $3 (the application), the ratio's
# name $4 and target $5, the figures with $6 decimals.
report_pair() {
  echo "$1"
  printf "%-34s %8s %8s %8s  (ms)\n" "" min median max
  printf "%-34s %s\n" "$2" "$(summary "$6" <"$work/bare_ms")"
  printf "%-34s %s\n" "$3" "$(summary "$6" <"$work/app_ms")"
  awk -v a="$(median <"$work/app_ms")" -v b="$(median <"$work/bare_ms")" -v name="$4" -v target="$5" \
    'BEGIN { printf "ratio of medians, %s: %.2f (target %s or less)\n", name, a / b, target }'
}
