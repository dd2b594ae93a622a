// Applies a loaded window of 10,000 events to the calendar store and queries
// a month of it; reports the process's peak resident memory as a counter.
// Edits, projections and reloads measure what one change costs in a store of
// a given size, and how long the store's lock is held meanwhile.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/density_upkeep.h"
#include "core/horlane/row_columns/row_columns.h"

namespace {

using namespace qim_app_shared::core::calendar_store;

constexpr int kEvents = 10'000;
const calendar_time::Date kFirst{std::chrono::year{2025}, std::chrono::month{1}, std::chrono::day{1}};
const calendar_time::Date kEnd{std::chrono::year{2025}, std::chrono::month{4}, std::chrono::day{1}};
const calendar_time::Date kMonthLast{std::chrono::year{2025}, std::chrono::month{2}, std::chrono::day{28}};
const calendar_time::Date kMonthFirst{std::chrono::year{2025}, std::chrono::month{2}, std::chrono::day{1}};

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
    row[calendar_column::id] = "cal-" + std::to_string(i);
    row[calendar_column::colour] = "#3366aa";
    row[calendar_column::role] = "owner";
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

// --- A year of events ------------------------------------------------------

const calendar_time::Date kYearFirst{std::chrono::year{2025}, std::chrono::month{1}, std::chrono::day{1}};
const calendar_time::Date kYearEnd{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{1}};

/// `count` events over 2025, eight calendars; `generation` changes every
/// row's title and moves every row by an hour on odd generations.
std::vector<EventRow> year_rows(int count, int generation, const std::string& prefix = "event-") {
  const std::int64_t jan1 = 1'735'689'600'000;  // 2025-01-01T00:00:00Z
  std::vector<EventRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> c(32);
    c[0] = prefix + std::to_string(i);
    c[1] = "cal-" + std::to_string(i % 8);
    c[4] = "confirmed";
    c[5] = "default";
    c[6] = "Event " + std::to_string(i) + " g" + std::to_string(generation);
    const std::int64_t start = jan1 + static_cast<std::int64_t>(i % 364) * 86'400'000 +
                               ((i + generation % 2) % 23) * 3'600'000;
    c[9] = std::to_string(start);
    c[10] = std::to_string(start + 3'600'000 * (1 + i % 3));
    rows.push_back(EventRow{std::move(c), nullptr});
  }
  return rows;
}

CalendarHandle year_store(int count) {
  auto store = filled_store();
  store.apply_event_window(store.mutation_epoch(), kYearFirst, kYearEnd, calendar_ids(), year_rows(count, 0));
  return store;
}

/// A year of density cells per calendar, counted from the store's rows.
void add_year_of_density(CalendarHandle& store) {
  auto locked = store.lock();
  StoreState& s = locked.state();
  for (const std::string& id : calendar_ids()) {
    qim_app_shared::core::calendar_store::DensityEntry entry{id, "Europe/Paris", "d1:x", "owner", {}, kYearFirst, kYearEnd, {}};
    for (calendar_time::Date d = kYearFirst; d != kYearEnd; d = *calendar_time::add_days(d, 1)) {
      entry.days.push_back(day_density(s, id, d, entry.role));
    }
    s.density_entries[id] = std::move(entry);
  }
}

/// Involuntary context switches of the calling thread so far.
long preemptions() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nivcsw;
}

/// Takes the store's lock over and over on another thread, as the UI thread
/// does every frame, and keeps the longest wait: how long the lock was held.
/// A wait during which the probe itself was preempted measures the machine's
/// load, not the lock, and is left out.
class LockProbe {
 public:
  explicit LockProbe(const CalendarHandle& store)
      : m_thread([this, store] {
          while (!m_stop.load(std::memory_order_relaxed)) {
            const long preempted_before = preemptions();
            const auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(store.revision());
            const auto waited = std::chrono::steady_clock::now() - begin;
            if (preemptions() == preempted_before) {
              const auto us = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
              m_max_us.store(std::max<std::int64_t>(m_max_us.load(std::memory_order_relaxed), us),
                             std::memory_order_relaxed);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
          }
        }) {}
  ~LockProbe() { stop(); }
  std::int64_t stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    return m_max_us.load();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<std::int64_t> m_max_us{0};
  std::thread m_thread;
};

// One event changed in a store of state.range(0) events: the time of one edit.
void BM_StoreEdit(benchmark::State& state) {
  auto store = year_store(static_cast<int>(state.range(0)));
  std::vector<EventRow> rows = year_rows(1, 0);
  int generation = 0;
  for (auto _ : state) {
    EventRow row = rows[0];
    row.columns[event_column::title] = "Edited " + std::to_string(generation++);
    const std::int64_t start = 1'735'689'600'000 + (generation % 300) * 86'400'000LL;
    row.columns[event_column::start] = std::to_string(start);
    row.columns[event_column::end] = std::to_string(start + 3'600'000);
    store.put_event_row(std::move(row), RowKind::Staged);
  }
}
BENCHMARK(BM_StoreEdit)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// 300 projected rows applied to a store of state.range(0) events, with the
// longest time the lock was held meanwhile.
void BM_StoreProjection(benchmark::State& state) {
  auto store = year_store(static_cast<int>(state.range(0)));
  int generation = 0;
  LockProbe probe(store);
  for (auto _ : state) {
    auto rows = year_rows(300, ++generation, "projected-");
    const bool applied = store.apply_projected_rows(store.mutation_epoch(), std::move(rows));
    benchmark::DoNotOptimize(applied);
  }
  state.counters["max_lock_hold_us"] = static_cast<double>(probe.stop());
}
BENCHMARK(BM_StoreProjection)->Arg(10'000)->Unit(benchmark::kMillisecond);

void reload_changed_rows(benchmark::State& state, bool with_density) {
  const int count = static_cast<int>(state.range(0));
  auto store = year_store(count);
  if (with_density) add_year_of_density(store);
  const auto ids = calendar_ids();
  int generation = 0;
  LockProbe probe(store);
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = year_rows(count, ++generation);
    state.ResumeTiming();
    const bool applied = store.apply_event_window(store.mutation_epoch(), kYearFirst, kYearEnd, ids, std::move(rows));
    benchmark::DoNotOptimize(applied);
  }
  state.counters["max_lock_hold_us"] = static_cast<double>(probe.stop());
}

// A year of density entries present, state.range(0) changed rows reloaded.
void BM_DensityReload(benchmark::State& state) { reload_changed_rows(state, true); }
BENCHMARK(BM_DensityReload)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same reload with no density entries: the baseline of the one above.
void BM_ReloadWithoutDensity(benchmark::State& state) { reload_changed_rows(state, false); }
BENCHMARK(BM_ReloadWithoutDensity)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A fixed sort of 200,000 numbers, touching no store: run beside the cases
// above, it tells how loaded the machine was, so that their figures are read
// as ratios to it rather than as times.
void BM_SortAnchor(benchmark::State& state) {
  std::vector<std::uint32_t> numbers(200'000);
  std::uint32_t x = 2'463'534'242u;
  for (auto& n : numbers) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    n = x;
  }
  for (auto _ : state) {
    std::vector<std::uint32_t> copy = numbers;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_SortAnchor)->Unit(benchmark::kMillisecond);

}  // namespace
