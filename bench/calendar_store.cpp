// Applies a loaded window of 10,000 events to the calendar store and queries
// a month of it; reports the process's peak resident memory as a counter.

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace {

using namespace qim::vantrel_widgets::vantrel_calendar_db;

constexpr int kEvents = 10'000;
const Date kFirst{std::chrono::year{2025}, std::chrono::month{1}, std::chrono::day{1}};
const Date kEnd{std::chrono::year{2025}, std::chrono::month{4}, std::chrono::day{1}};
const Date kMonthLast{std::chrono::year{2025}, std::chrono::month{2}, std::chrono::day{28}};
const Date kMonthFirst{std::chrono::year{2025}, std::chrono::month{2}, std::chrono::day{1}};

double peak_resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

std::vector<EventRow> window_rows(int generation) {
  const std::int64_t jan1 = 1'735'689'600'000;  // 2025-01-01T00:00:00Z
  std::vector<EventRow> rows;
  rows.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    std::vector<std::string> c(32);
    c[0] = "event-" + std::to_string(i);
    c[1] = "cal-" + std::to_string(i % 8);
    c[4] = "confirmed";
    c[5] = "default";
    c[6] = "Event " + std::to_string(i) + " g" + std::to_string(generation);
    const std::int64_t start = jan1 + static_cast<std::int64_t>(i % 89) * 86'400'000 + (i % 24) * 3'600'000;
    c[9] = std::to_string(start);
    c[10] = std::to_string(start + 3'600'000 * (1 + i % 3));
    rows.push_back(EventRow{std::move(c), nullptr});
  }
  return rows;
}

CalendarHandle filled_store() {
  auto store = CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  std::vector<CalendarRow> calendars;
  for (int i = 0; i < 8; ++i) {
    CalendarRow row(23);
    row[0] = "cal-" + std::to_string(i);
    row[7] = "#3366aa";
    row[15] = "owner";
    calendars.push_back(row);
  }
  store.set_calendar_rows(calendars);
  return store;
}

std::vector<std::string> calendar_ids() {
  std::vector<std::string> ids;
  for (int i = 0; i < 8; ++i) ids.push_back("cal-" + std::to_string(i));
  return ids;
}

void BM_ApplyWindowOfTenThousandEvents(benchmark::State& state) {
  auto store = filled_store();
  const auto ids = calendar_ids();
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = window_rows(generation++);
    state.ResumeTiming();
    const bool applied = store.apply_event_window(store.mutation_epoch(), kFirst, kEnd, ids, std::move(rows));
    benchmark::DoNotOptimize(applied);
  }
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_ApplyWindowOfTenThousandEvents)->Unit(benchmark::kMillisecond);

void BM_QueryMonthOfTenThousandEvents(benchmark::State& state) {
  auto store = filled_store();
  const auto ids = calendar_ids();
  store.apply_event_window(store.mutation_epoch(), kFirst, kEnd, ids, window_rows(0));
  for (auto _ : state) {
    auto rows = store.query_event_rows_by_day_key_range(kMonthFirst, kMonthLast);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_QueryMonthOfTenThousandEvents)->Unit(benchmark::kMillisecond);

}  // namespace
