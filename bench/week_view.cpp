// CPU time of the week view over a week of 300 timed events in overlapping
// clusters (targets: lanes under 1 ms, a warm paint under 4 ms, a cold paint
// within one 16.7 ms frame on one core):
//   lanes:       the seven days' items and their overlap lanes (rows cached);
//   paint_warm:  the whole week painted again, nothing changed;
//   paint_cold:  painted after a store change, so every day's rows are queried again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace {

using namespace qim;
using namespace qim::vantrel_widgets;
using namespace qim::vantrel_widgets::vantrel_calendar;
namespace db = qim_app_shared::core::calendar_store;

const qim::calendar_time::Date kMonday{std::chrono::year{2026} / 3 / 2};

std::int64_t utc_ms(const qim::calendar_time::Date& d, int minutes) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::sys_days{d}.time_since_epoch() +
                                                               std::chrono::minutes{minutes})
      .count();
}

db::EventRow event(int i) {
  std::vector<std::string> c(db::kEventColumns);
  const qim::calendar_time::Date day = *qim::calendar_time::add_days(kMonday, i % 7);
  // Clusters of five overlapping events every two hours from 07:00.
  const int cluster = (i / 7) % 8, member = (i / 56) % 6;
  const int start = 7 * 60 + cluster * 120 + member * 15;
  c[db::event_column::id] = "event-" + std::to_string(i);
  c[db::event_column::calendar_id] = "work";
  c[db::event_column::status] = "confirmed";
  c[db::event_column::kind] = "default";
  c[db::event_column::title] = "Event " + std::to_string(i);
  c[db::event_column::start] = std::to_string(utc_ms(day, start));
  c[db::event_column::end] = std::to_string(utc_ms(day, start + 45 + member * 10));
  c[db::event_column::all_day] = "0";
  return db::EventRow{std::move(c), nullptr};
}

struct WeekPage {
  db::CalendarHandle store = db::CalendarHandle::create();
  vantrel_calendar_week::VantrelCalendarWeek view;
  const LayoutContext viewport{1280, 800, 1};
  const Rect local{0, 0, 2, 2};

  WeekPage() {
    db::CalendarRow calendar(23);
    calendar[db::calendar_column::id] = "work";
    calendar[db::calendar_column::colour] = "#336699";
    calendar[db::calendar_column::role] = "owner";
    store.set_calendar_rows({calendar});
    for (int i = 0; i < 300; ++i) store.put_event_row(event(i), db::RowKind::Staged);
    view.state.grid.store = qim_app_shared::widget_adapters::day_source_of(store);
    view.show_date(kMonday);
  }
  void paint() {
    DisplayList out;
    view.render(out, local, viewport);
    benchmark::DoNotOptimize(out);
  }
};

void BM_WeekLanes(benchmark::State& s) {
  WeekPage page;
  const MonthColourSet style = time_grid_style(page.view.state);
  std::size_t lanes = 0;
  for (auto _ : s) {
    const auto items = vantrel_calendar_week::build_week_items(page.view.state, style);
    for (const auto& day : items.days) lanes += assign_event_lanes(day.timed).size();
  }
  benchmark::DoNotOptimize(lanes);
}
BENCHMARK(BM_WeekLanes)->Unit(benchmark::kMicrosecond);

void BM_WeekPaintWarm(benchmark::State& s) {
  WeekPage page;
  page.paint();
  for (auto _ : s) page.paint();
}
BENCHMARK(BM_WeekPaintWarm)->Unit(benchmark::kMicrosecond);

void BM_WeekPaintCold(benchmark::State& s) {
  WeekPage page;
  const db::EventRow touched = event(0);
  for (auto _ : s) {
    s.PauseTiming();
    page.store.put_event_row(touched, db::RowKind::Staged);  // a new store revision empties the rows cache
    s.ResumeTiming();
    page.paint();
  }
}
BENCHMARK(BM_WeekPaintCold)->Unit(benchmark::kMicrosecond);

}  // namespace
