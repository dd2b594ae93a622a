#!/usr/bin/env bash
# How long "Export PDF" keeps the user waiting for the save dialog with a
# year of 10,000 events, laid out as month grids and as an agenda: the
# export task from its request to the moment the save dialog (a stand-in
# script that notes the time and answers at once) is started, against the
# loopback calendar service, and the whole export to the written file
# (bench/calendar_export.cpp, BM_ExportPdfSaveDialog). Target: 0.3 s or
# less to the dialog. Run by hand, like the other benchmarks:
#   bench/pdf_dialog_latency.sh [build folder] [repetitions, at least 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
repetitions=${2:-5}
bench="$build_dir/bench/bench_calendar_export"
[ -x "$bench" ] || { echo "no $bench: build the bench_calendar_export target first" >&2; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$bench" --benchmark_filter='BM_ExportPdfSaveDialog' --benchmark_repetitions="$repetitions" \
  --benchmark_format=json >"$report" 2>/dev/null ||
  { echo "the benchmark failed" >&2; exit 1; }
/usr/bin/python3 - "$report" <<'PY'
import json, statistics, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
print(f"a year of 10,000 events, {len(runs) // 2} exports of each layout: medians (min to max)")
for layout in ("month", "agenda"):
    mine = [b for b in runs if b["name"].startswith(f"BM_ExportPdfSaveDialog/{layout}_")]
    dialog = sorted(b["to_dialog_ms"] / 1000 for b in mine)
    whole = sorted(b["real_time"] / 1000 for b in mine)
    print(f"  {layout:6}  to the save dialog {statistics.median(dialog):6.3f} s ({dialog[0]:.3f} to {dialog[-1]:.3f})"
          f"   whole export {statistics.median(whole):6.3f} s   (target 0.300 s or less to the dialog)")
PY
