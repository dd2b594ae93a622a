#!/usr/bin/env bash
# What the window costs behind the desktop's save dialog of "Export as .ics":
# runs the window run that holds the dialog open (ExportDialogFramesWindowRun,
# in tests_testing, under Xvfb) for ten seconds and reports the application's
# CPU over them (utime + stime, clock ticks a second), the frames it drew a
# second and the most pixels one present carried. Targets: at most 2 ticks
# and 15 frames a second. Run by hand, like the other benchmarks:
#   bench/export_dialog_cpu.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
tests="$build_dir/tests_testing"
[ -x "$tests" ] || { echo "no $tests: build the tests_testing and tavikcal targets first" >&2; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
EXPORT_DIALOG_SPAN_SECONDS=10 scripts/virtual-display "$tests" \
  --gtest_filter='ExportDialogFramesWindowRun.*' --gtest_output="json:$report" >/dev/null 2>&1 ||
  echo "the window run failed; its figures follow" >&2
/usr/bin/python3 - "$report" <<'PY'
import json, sys
case = json.load(open(sys.argv[1]))["testsuites"][0]["testsuite"][0]
print("behind the open save dialog, 10 s")
print(f"  CPU ticks/s   {float(case['cpu_ticks_per_second']):8.1f}  (target 2 or less)")
print(f"  frames/s      {float(case['frames_per_second']):8.1f}  (target 15 or less)")
print(f"  widest present {int(case['widest_present']):7d} px")
PY
