// Reading a calendar file of 10,000 events (timed, all-day and weekly
// series with excluded dates) and planning its import. Target: 1000 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"

namespace {

namespace ics = qim_app_shared::calendar_ics;

std::string calendar_of(int events) {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Bench//EN\r\n";
  for (int i = 0; i < events; ++i) {
    const int day = 1 + i % 28;
    const int month = 1 + (i / 28) % 12;
    char date[16];
    std::snprintf(date, sizeof date, "2026%02d%02d", month, day);
    out += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@example.org\r\nDTSTAMP:20260101T000000Z\r\n";
    out += "SUMMARY:Event number " + std::to_string(i) + " — Größe ☕\r\n";
    switch (i % 3) {
      case 0:
        out += std::string("DTSTART;TZID=Europe/Berlin:") + date + "T090000\r\nDTEND;TZID=Europe/Berlin:" + date +
               "T100000\r\n";
        break;
      case 1: out += std::string("DTSTART;VALUE=DATE:") + date + "\r\n"; break;
      default:
        out += std::string("DTSTART;TZID=Europe/Berlin:") + date + "T140000\r\nDTEND;TZID=Europe/Berlin:" + date +
               "T150000\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\nEXDATE;TZID=Europe/Berlin:" + date + "T140000\r\n";
    }
    out += "DESCRIPTION:A description long enough to be folded by a writer that keeps lines short\r\n"
           " er than seventy-five octets.\r\nEND:VEVENT\r\n";
  }
  return out + "END:VCALENDAR\r\n";
}

void BM_IcsImport(benchmark::State& state) {
  const std::string file = calendar_of(static_cast<int>(state.range(0)));
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto read = ics::read_ics(file, "Europe/Berlin");
    if (!read) {
      state.SkipWithError(read.error().message.c_str());
      return;
    }
    auto plan = ics::plan_ics_import(std::move(*read), {});
    benchmark::DoNotOptimize(plan);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IcsImport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
