// CPU time of one year view frame over three prepared years and twenty busy
// calendars of density cells (targets: warm under 3 ms, cold within one
// 16.7 ms frame on one core):
//   warm: the frame painted again, nothing changed (colours cached, lists reused);
//   cold: the first frame of a fresh view, every year's colours and text and
//         grid lists built.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace {

using namespace qim::vantrel_widgets;
using namespace qim::vantrel_widgets::vantrel_calendar_year;
namespace db = qim_app_shared::core::calendar_store;
using namespace std::chrono;

constexpr int kCalendars = 20;

struct YearPage {
  db::CalendarHandle store = db::CalendarHandle::create();
  const LayoutContext viewport{1600, 1000, 1};
  const Rect local{0, 0, 2, 1.2f};  // one year block fits: the years above and below are prepared too

  YearPage() {
    store.set_time_zone("Europe/Paris");
    std::vector<db::CalendarRow> calendars;
    for (int c = 0; c < kCalendars; ++c) {
      db::CalendarRow row(23);
      row[db::calendar_column::id] = "cal-" + std::to_string(c);
      row[db::calendar_column::colour] = c % 2 ? "#336699" : "#aa3322";
      row[db::calendar_column::role] = "owner";
      calendars.push_back(row);
    }
    store.set_calendar_rows(calendars);
    auto locked = store.lock();
    const qim::calendar_time::Date first = year{2025} / January / 1d;
    for (int c = 0; c < kCalendars; ++c) {
      db::DensityEntry e;
      e.calendar_id = "cal-" + std::to_string(c);
      e.zone_name = "Europe/Paris";
      e.role = "owner";
      e.start = first;
      e.end = year{2028} / January / 1d;
      for (int d = 0; d < 3 * 365 + 1; ++d) {
        // About one busy day in three per calendar, one to four events.
        const bool busy = (d * 7 + c * 13) % 3 == 0;
        e.days.push_back(db::DensityDay{{}, busy ? static_cast<std::uint32_t>(1 + (d + c) % 4) : 0u});
      }
      locked.state().density_entries[e.calendar_id] = std::move(e);
    }
    locked.state().advance_revision();
  }

  std::unique_ptr<VantrelCalendarYear> view() {
    VantrelCalendarYear::Options o;
    o.store = qim_app_shared::widget_adapters::day_source_of(store);
    o.density = DensityUse::On;
    auto v = std::make_unique<VantrelCalendarYear>(std::move(o));
    v->base_year = 2026;
    return v;
  }
  void paint(VantrelCalendarYear& v) {
    DisplayList out;
    v.render(out, local, viewport);
    benchmark::DoNotOptimize(out);
  }
};

void BM_YearFrameWarm(benchmark::State& s) {
  YearPage page;
  const auto v = page.view();
  page.paint(*v);
  for (auto _ : s) page.paint(*v);
  s.counters["years"] = static_cast<double>(v->retained_years().years.size());
}
BENCHMARK(BM_YearFrameWarm)->Unit(benchmark::kMicrosecond);

void BM_YearFrameCold(benchmark::State& s) {
  YearPage page;
  for (auto _ : s) {
    s.PauseTiming();
    auto v = page.view();
    s.ResumeTiming();
    page.paint(*v);
    s.PauseTiming();
    v.reset();
    s.ResumeTiming();
  }
}
BENCHMARK(BM_YearFrameCold)->Unit(benchmark::kMicrosecond);

}  // namespace
