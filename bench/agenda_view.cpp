// The agenda page over a year of about 2,000 events, laid out as the app lays
// it out in its default window on a 1920 x 1080 screen: the requested
// 1024 x 1200 fitted into 90 % of the screen is 829 x 972 at scale 1, and the
// page area leaves out the frameless window's title bar, the top app bar and
// the calendar pages' bottom bar. The view opens on today's week and paints,
// then scrolls down by its own height (one screen) and paints again.
// Counters: `time_ms` for the whole (open, paint, scroll, paint), `rows_built`
// for the day rows whose drawing was built, `visible_rows` for the day rows
// with some part on the first screen (partly visible ones count) and
// `scrolled_rows` for those on the second. The target: rows built at most the
// visible rows plus a screen's worth, `visible_rows + scrolled_rows`.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "shell/pages/page_area.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace {

using namespace qim;
using namespace qim::vantrel_widgets;
namespace agenda = qim::vantrel_widgets::vantrel_calendar_agenda;
namespace db = qim_app_shared::core::calendar_store;

std::int64_t utc_ms(const qim::calendar_time::Date& d, int minutes) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::sys_days{d}.time_since_epoch() +
                                                               std::chrono::minutes{minutes})
      .count();
}

// Event `i` of `count`, spread over the 365 days from half a year before
// `today`: a few timed events a day and, every ninth, an all-day one.
db::EventRow event(const qim::calendar_time::Date& today, int i, int count) {
  std::vector<std::string> c(db::kEventColumns);
  const int day_index = i * 365 / count;
  const qim::calendar_time::Date day = *qim::calendar_time::add_days(today, day_index - 182);
  c[db::event_column::id] = "event-" + std::to_string(i);
  c[db::event_column::calendar_id] = i % 3 ? "work" : "home";
  c[db::event_column::status] = "confirmed";
  c[db::event_column::kind] = "default";
  c[db::event_column::title] = "Event " + std::to_string(i);
  if (i % 9 == 0) {
    c[db::event_column::start] = std::to_string(utc_ms(day, 0));
    c[db::event_column::end] = std::to_string(utc_ms(day, 24 * 60));
    c[db::event_column::all_day] = "1";
  } else {
    const int start = 8 * 60 + (i % 6) * 90;
    c[db::event_column::start] = std::to_string(utc_ms(day, start));
    c[db::event_column::end] = std::to_string(utc_ms(day, start + 60));
    c[db::event_column::all_day] = "0";
  }
  return db::EventRow{std::move(c), nullptr};
}

db::CalendarHandle year_store(int count) {
  db::CalendarHandle store = db::CalendarHandle::create();
  std::vector<db::CalendarRow> calendars;
  for (const auto& [id, colour] : {std::pair{"work", "#336699"}, std::pair{"home", "#F4511E"}}) {
    db::CalendarRow calendar(23);
    calendar[db::calendar_column::id] = id;
    calendar[db::calendar_column::colour] = colour;
    calendar[db::calendar_column::role] = "owner";
    calendars.push_back(std::move(calendar));
  }
  store.set_calendar_rows(std::move(calendars));
  const qim::calendar_time::Date today = store.today();
  for (int i = 0; i < count; ++i) store.put_event_row(event(today, i, count), db::RowKind::Staged);
  return store;
}

// The agenda view's rectangle as the page places it in `viewport`, widget-local.
Rect agenda_local(const LayoutContext& viewport) {
  namespace pages = qim_app_shared::shell::pages;
  const pages::FrameMetrics metrics{viewport.width, viewport.height, viewport.scale};
  const Rect area = pages::window_rect(metrics, pages::page_area(metrics, {.frameless = true, .bottom_bar = true}));
  return pages::fill_parent(area);
}

void agenda_view(benchmark::State& state, int count) {
  const db::CalendarHandle store = year_store(count);
  const LayoutContext viewport{829, 972, 1};
  const Rect local = agenda_local(viewport);
  double total_ms = 0, rows_built = 0, visible_rows = 0, scrolled_rows = 0;
  {
    // The rows on each screen, counted apart from the timed runs.
    agenda::VantrelCalendarAgenda::Options options;
    options.store = qim_app_shared::widget_adapters::day_source_of(store);
    agenda::VantrelCalendarAgenda view(std::move(options));
    DisplayList list;
    view.render(list, local, viewport);
    visible_rows = static_cast<double>(view.visible_days(local, viewport).size());
    view.scroll_by(local.height, viewport);
    scrolled_rows = static_cast<double>(view.visible_days(local, viewport).size());
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    agenda::VantrelCalendarAgenda::Options options;
    options.store = qim_app_shared::widget_adapters::day_source_of(store);
    agenda::VantrelCalendarAgenda view(std::move(options));
    DisplayList first;
    view.render(first, local, viewport);
    view.scroll_by(local.height, viewport);  // one screen down
    DisplayList second;
    view.render(second, local, viewport);
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(second);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rows_built += static_cast<double>(view.rows_built);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["time_ms"] = total_ms / n;
  state.counters["rows_built"] = rows_built / n;
  state.counters["visible_rows"] = visible_rows;
  state.counters["scrolled_rows"] = scrolled_rows;
}
void BM_AgendaView_year_2000(benchmark::State& state) { agenda_view(state, 2000); }
BENCHMARK(BM_AgendaView_year_2000)->Name("BM_AgendaView/year_2000")->Unit(benchmark::kMillisecond);

}  // namespace
