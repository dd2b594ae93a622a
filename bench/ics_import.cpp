// Reading a calendar file of 10,000 events (timed, all-day and weekly
// series with excluded dates) and planning its import. Target: 1000 ms.
//
// BM_IcsRead: reading alone, of files shaped to find a cost that grows
// faster than the file: one property line of 1 and 8 MB, 2,000 and 20,000
// events sharing one UID, the 100,000 events an import takes at most, and
// 10,000 and 100,000 extra dates of one event.
// Targets: each large case at most 1.5 times its size ratio over the small
// one (reading is linear); events/100000 within 2 s and 400 MB.
// peak_mb is the process's peak resident memory while the case reads (its
// input included): VmHWM of /proc/self/status, reset to the resident size
// before each reading by writing 5 to /proc/self/clear_refs, after freed
// memory went back to the system.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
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
      state.SkipWithError(read.error().detail.c_str());
      return;
    }
    auto plan = ics::plan_ics_import(std::move(*read), {});
    benchmark::DoNotOptimize(plan);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IcsImport)->Arg(10000)->Unit(benchmark::kMillisecond);

enum class Shape { LongLine, OneUid, Events, Rdates };

std::string shaped_calendar(Shape shape, int size) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Bench//EN\r\n";
  switch (shape) {
    case Shape::LongLine: {
      std::string words;
      while (words.size() < (static_cast<std::size_t>(size) << 20)) words += "Größe und Gewicht; ";
      return head + "BEGIN:VEVENT\r\nUID:long@example.org\r\nDTSTART:20260105T100000Z\r\n"
                    "DTEND:20260105T110000Z\r\nSUMMARY:Long\r\nDESCRIPTION:" + words +
             "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    case Shape::OneUid: {
      std::string out = head;
      for (int i = 0; i < size; ++i) {
        out += "BEGIN:VEVENT\r\nUID:same@example.org\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\n"
               "SUMMARY:Copy " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
      }
      return out + "END:VCALENDAR\r\n";
    }
    case Shape::Events: return calendar_of(size);
    case Shape::Rdates: {
      // One event with `size` extra dates on one line, a minute apart within
      // a day (some repeat, as a month block passes its 27th day).
      std::string dates;
      for (int i = 0; i < size; ++i) {
        char value[24];
        std::snprintf(value, sizeof value, "%s2026%02d%02dT%02d%02d00Z", i ? "," : "", 1 + i / 40000 % 12,
                      1 + i / 1440 % 27, i / 60 % 24, i % 60);
        dates += value;
      }
      return head + "BEGIN:VEVENT\r\nUID:rdates@example.org\r\nDTSTART:20260101T000000Z\r\n"
                    "DTEND:20260101T000100Z\r\nSUMMARY:Many dates\r\nRDATE:" + dates +
             "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
  }
  return {};
}

// A line of /proc/self/status in MB ("VmHWM:", "VmRSS:").
double status_mb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0;
}

bool reset_peak() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return !clear.fail();
}

void BM_IcsRead(benchmark::State& state, Shape shape) {
  const std::string file = shaped_calendar(shape, static_cast<int>(state.range(0)));
  double total_ms = 0;
  double peak_mb = 0;
  for (auto _ : state) {
    if (!reset_peak()) {
      state.SkipWithError("/proc/self/clear_refs cannot be written");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    auto read = ics::read_ics(file, "Europe/Berlin");
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    peak_mb = std::max(peak_mb, status_mb("VmHWM:"));
    if (!read) {
      state.SkipWithError(read.error().detail.c_str());
      return;
    }
    benchmark::DoNotOptimize(read);
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
  state.counters["peak_mb"] = peak_mb;
  state.counters["file_mb"] = static_cast<double>(file.size()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_IcsRead, long_line, Shape::LongLine)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, one_uid, Shape::OneUid)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, events, Shape::Events)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, rdates, Shape::Rdates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
