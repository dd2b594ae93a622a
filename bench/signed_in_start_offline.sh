#!/usr/bin/env bash
# The offline twin of bench/signed_in_start.sh: after the one sign-in the
# services are stopped, and each counted start opens, without them, on the
# month the device last saw (its saved copy of the 360-event month), set
# against the same bare window's first frame. Run by hand:
#   bench/signed_in_start_offline.sh [build folder] [runs, at least 5]
set -euo pipefail
SIGNED_IN_START_OFFLINE=1 exec "$(dirname "$0")/signed_in_start.sh" "$@"
