/*
 * Moves calendar data between the live store and its saved copy. Capturing gathers the day spans
 * of the given windows by calendar, then copies the zone, the calendars and the matching rows
 * under one store lock. Showing a copy goes the other way, with one window update that covers all
 * copied events and windows. The spans to keep are plain date arithmetic and touch no store.
 */
#include "core/calendar_copy/copy_capture.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/calendar_store/store_state.h"

namespace qim_app_shared::core::calendar_copy {

namespace db = qim_app_shared::core::calendar_store;
namespace event_column = db::event_column;

CalendarCopy capture_loaded_windows(const CalendarHandle& store, const std::vector<LoadedWindowInfo>& windows,
                                    std::int64_t now_ms) {
  CalendarCopy copy;
  copy.saved_at_ms = now_ms;
  // A calendar may have several windows, so each id maps to a list of spans.
  std::unordered_map<std::string, std::vector<std::pair<DayNumber, DayNumber>>> spans;
  for (const auto& w : windows) {
    const auto [first, last] = db::window_day_range(w.first_date, w.end_date);
    copy.windows.push_back({w.calendar_id, first, last});
    spans[w.calendar_id].emplace_back(first, last);
  }
  auto locked = store.lock();
  const db::StoreState& state = locked.state();
  copy.zone_name = qim::calendar_time::zone_name(state.time_zone);
  copy.calendars = state.calendars;
  for (const db::StoredEvent& row : state.event_rows()) {
    auto found = spans.find(row.event().calendar_id);
    if (found == spans.end()) continue;
    const auto days = db::filed_day_range(row);
    if (!days) continue;
    // Both ends are inclusive: an event on days 10 to 12 meets a span of 12 to 20, as 12 >= 12 and
    // 10 <= 20. A row that meets several spans is still copied once.
    const bool inside = std::any_of(found->second.begin(), found->second.end(), [&](const auto& s) {
      return days->second >= s.first && days->first <= s.second;
    });
    if (inside) copy.events.push_back({row.row().columns, days->first, days->second});
  }
  return copy;
}

std::vector<KeptSpan> kept_spans(const Date& today, const Date& looked_first, const Date& looked_end) {
  using std::chrono::months;
  // Counting from day 1 keeps the shifted dates valid, since every month has a first but not a
  // 31st.
  const Date month_start = today.year() / today.month() / std::chrono::day(1);
  const Date from = std::chrono::year_month_day(month_start.year() / month_start.month() / 1) - months(6);
  const Date until = std::chrono::year_month_day(month_start.year() / month_start.month() / 1) + months(8);
  std::vector<KeptSpan> keep;
  // The end is exclusive, hence the minus one: for 15 March 2026 this keeps 1 September 2025 to 31
  // October 2026.
  keep.push_back({qim::calendar_time::day_number(from), qim::calendar_time::day_number(until) - 1});
  const auto [first, last] = db::window_day_range(looked_first, looked_end);
  keep.push_back({first, last});
  return keep;
}

bool show_calendar_copy(CalendarHandle& store, const CalendarCopy& copy) {
  if (!store.loaded_windows().empty() || store.has_pending_mutations()) return false;
  const std::uint64_t epoch = store.mutation_epoch();
  store.set_time_zone(copy.zone_name);
  // A copy without calendars leaves the store's calendar rows alone.
  if (!copy.calendars.empty()) store.set_calendar_rows(copy.calendars);
  if (copy.events.empty()) return true;
  std::set<std::string> ids;
  DayNumber first = copy.events.front().first_day, last = copy.events.front().last_day;
  std::vector<db::EventRow> rows;
  rows.reserve(copy.events.size());
  for (const auto& e : copy.events) {
    // A row too short to have a calendar column gets an empty id instead of a read past its end.
    ids.insert(e.columns.size() > event_column::calendar_id ? e.columns[event_column::calendar_id] : "");
    first = std::min(first, e.first_day);
    last = std::max(last, e.last_day);
    rows.push_back(db::make_event_row(e.columns));
  }
  // Widens the range to the saved windows, so it also takes in their days without events.
  for (const auto& w : copy.windows) {
    first = std::min(first, w.first_day);
    last = std::max(last, w.last_day);
  }
  const auto first_date = qim::calendar_time::date_from_day_number(first);
  // The last day is inclusive and the window's end is not; the sum is made in 64 bits.
  const auto end_date = qim::calendar_time::date_from_day_number(std::int64_t(last) + 1);
  if (!first_date || !end_date) return false;
  const std::vector<std::string> id_list(ids.begin(), ids.end());
  return store.apply_event_window(epoch, *first_date, *end_date, id_list, std::move(rows));
}

}  // namespace qim_app_shared::core::calendar_copy
