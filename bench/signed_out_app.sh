# Sourced by the benchmark scripts that run the application signed out on a
# virtual display of their own, from the repository's top folder, once they
# have set $app: makes the temporary folder $work, starts Xvfb on the first
# free display from :140 and names it in $display; on exit stops the
# application ($app_pid) and the display, and removes $work. Gives the
# scripts wait_for and start_signed_out_app.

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

# Starts the application in the background with the state folder $1 and the
# further variables (NAME=value) after it; its output goes to $work/out.
# Port 9 (discard) is refused on loopback: the page stays signed out and quiet.
start_signed_out_app() {
  local state=$1
  shift
  mkdir -p "$state" "$work/data"
  env DISPLAY="$display" HOME="$work" XDG_STATE_HOME="$state" XDG_DATA_HOME="$work/data" \
    TAVIKCAL_SERVICE_BASE=http://127.0.0.1:9 TAVIKCAL_IDENTITY_BASE=http://127.0.0.1:9 \
    TAVIKCAL_NOTIFICATION_BASE=http://127.0.0.1:9 TAVIKCAL_GOOGLE_BASE=http://127.0.0.1:9 \
    "$@" "$app" >"$work/out" 2>&1 &
  app_pid=$!
}

display=
for n in $(seq 140 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  if wait_for "[ -e /tmp/.X11-unix/X$n ]" 100; then display=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
done
[ -n "$display" ] || { echo "no virtual display could start" >&2; exit 1; }
