/*
 * Keeps the year view's daily counts in step with the service. Selectors and a fingerprint
 * describe what to ask for, offering a token for reuse where the stored cells still match, and
 * density_stale_runs names the days to fetch again. apply_density_result checks the whole reply
 * through expand_density_window before it changes anything, then marks event rows and drops loaded
 * windows that disagree with the new cells. Its caller must hold the lock, while the functions
 * that take a CalendarHandle lock it themselves.
 */
#include "core/calendar_store/density_state.h"

#include <algorithm>
#include <unordered_set>

#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/event_placement.h"
#include "core/calendar_store/table_editor.h"

namespace qim_app_shared::core::calendar_store {


namespace {

// The end is exclusive, so 1 May to 3 May is 2 days; a reversed pair gives a negative number.
std::int64_t span_days(const calendar_time::Date& start, const calendar_time::Date& end) {
  return static_cast<std::int64_t>(calendar_time::day_number(end)) - calendar_time::day_number(start);
}

bool entry_contains(const DensityEntry& e, const calendar_time::Date& start, const calendar_time::Date& end) {
  return calendar_time::day_number(e.start) <= calendar_time::day_number(start) && calendar_time::day_number(e.end) >= calendar_time::day_number(end);
}

}  // namespace

qim::Result<std::vector<DensityDay>> expand_density_window(const DensityWindow& window) {
  const std::int64_t span = span_days(window.start, window.end);
  if (span < 1 || span > kMaxDensitySpanDays) return qim::fail("invalid density window span");
  if (calendar_time::find_zone(window.zone_name) == nullptr) {
    return qim::fail("unknown density zone");
  }
  // Days that no run covers keep these values: no events and a known all-day count of 0.
  std::vector<DensityDay> days(static_cast<std::size_t>(span), DensityDay{.all_day_events = 0u});
  std::int64_t cursor = 0;
  for (const DensityRun& run : window.runs) {
    const std::int64_t end = static_cast<std::int64_t>(run.start) + run.length;
    // Runs must come in order without overlap, though gaps may lie between them. In a span of 7, a
    // run at 0 of length 2 moves the cursor to 2; a next run at 1 is refused, and one at 4 may be
    // 3 long but not 4. One bad run fails the whole window.
    const bool accepted = run.start >= cursor && run.length >= 1 && end <= span && run.count >= 1 &&
                          run.all_day <= 1 &&
                          (window.role != "freebusy" || (run.count == 1 && run.all_day == 0));
    if (!accepted) return qim::fail("invalid density run");
    cursor = end;
    for (std::int64_t i = run.start; i < end; ++i) {
      // A run tells merely that there is an all-day event, not how many, so the number stays
      // absent in that case.
      days[static_cast<std::size_t>(i)] = DensityDay{
          .all_day_events = run.all_day == 1 ? std::nullopt : std::optional<std::uint32_t>(0),
          .events = run.count,
          .has_all_day = run.all_day == 1,
          .stale = false};
    }
  }
  return days;
}

std::string density_fingerprint_start(const calendar_time::Date& start, const calendar_time::Date& end, std::string_view zone_name) {
  return calendar_time::format_ymd(start) + "|" + calendar_time::format_ymd(end) + "|" + std::string(zone_name);
}

std::vector<DensitySelector> store_density_selectors(const CalendarHandle& store, std::string& fingerprint,
                                                     std::string_view zone_name, const calendar_time::Date& start,
                                                     const calendar_time::Date& end) {
  auto rows = store.calendar_rows();
  // Sorting by id makes the fingerprint independent of the order in which the store holds its
  // calendars.
  std::stable_sort(rows.begin(), rows.end(), [](const CalendarRow& a, const CalendarRow& b) {
    return calendar_column_text(a, calendar_column::id) < calendar_column_text(b, calendar_column::id);
  });
  return density_selectors(store, rows, fingerprint, zone_name, start, end);
}

std::vector<DensitySelector> density_selectors(const CalendarHandle& store,
                                               const std::vector<CalendarRow>& calendars,
                                               std::string& fingerprint,
                                               std::string_view zone_name, const calendar_time::Date& start,
                                               const calendar_time::Date& end) {
  std::vector<DensitySelector> selectors;
  for (const CalendarRow& row : calendars) {
    if (row.size() < 16 || row[calendar_column::role].empty()) continue;
    const std::string& id = row[calendar_column::id];
    const std::string& role = row[calendar_column::role];
    fingerprint += "|" + id + ":" + role;
    std::string reuse;
    {
      auto locked = store.lock();
      const auto& entries = locked.state().density_entries;
      auto it = entries.find(id);
      if (it != entries.end()) {
        const DensityEntry& e = it->second;
        const bool fresh = std::none_of(e.days.begin(), e.days.end(), [](const DensityDay& d) { return d.stale; });
        // The token stands for one exact window, zone and role, so a wider entry cannot offer it,
        // nor can one with a stale day.
        if (e.start == start && e.end == end && e.zone_name == zone_name && e.role == role && fresh) {
          reuse = e.token;
        }
      }
    }
    selectors.push_back({id, reuse});
  }
  return selectors;
}

bool density_covers_window(const CalendarHandle& store, std::span<const DensitySelector> selectors,
                           std::string_view zone_name, const calendar_time::Date& start, const calendar_time::Date& end) {
  // Containing the window is enough here, and stale days are not looked at. An empty list of
  // selectors counts as covered.
  for (const DensitySelector& selector : selectors) {
    if (selector.empty()) return false;
    auto locked = store.lock();
    const auto& entries = locked.state().density_entries;
    auto it = entries.find(selector[0]);
    if (it == entries.end() || !entry_contains(it->second, start, end) ||
        it->second.zone_name != zone_name) {
      return false;
    }
  }
  return true;
}

std::vector<DensityRunSpan> density_stale_runs(const CalendarHandle& store) {
  auto locked = store.lock();
  std::vector<DensityRunSpan> runs;
  for (const auto& [id, entry] : locked.state().density_entries) {
    std::size_t i = 0;
    while (i < entry.days.size()) {
      if (!entry.days[i].stale) {
        ++i;
        continue;
      }
      // Finds the end of the stale run. With cells fresh, stale, stale, fresh from 1 May, `i` is 1
      // and `j` becomes 3, which gives 2 May to 4 May, end exclusive.
      std::size_t j = i;
      while (j < entry.days.size() && entry.days[j].stale) ++j;
      auto first = calendar_time::add_days(entry.start, static_cast<std::int64_t>(i));
      auto after = calendar_time::add_days(entry.start, static_cast<std::int64_t>(j));
      if (first && after) runs.push_back({id, *first, *after});
      i = j;
    }
  }
  return runs;
}

void apply_density_result(StoreState& state, std::vector<DensityWindow> windows,
                          const std::vector<std::string>& forbidden) {
  if (windows.empty() && forbidden.empty()) return;
  std::vector<std::vector<DensityDay>> cells;
  cells.reserve(windows.size());
  // Every window is expanded before the state is touched, so one bad window also keeps the
  // forbidden calendars from being removed.
  for (const DensityWindow& w : windows) {
    auto expanded = expand_density_window(w);
    if (!expanded) return;  // all or nothing
    cells.push_back(std::move(*expanded));
  }

  for (const std::string& id : forbidden) {
    state.density_entries.erase(id);
    remove_calendar_rows(state, id);
    std::erase_if(state.free_busy_intervals, [&](const FreeBusyInterval& i) { return i.calendar_id == id; });
    // A loaded window without a calendar id counts for every calendar, this one included, so it
    // has to go as well.
    std::erase_if(state.loaded_windows,
                  [&](const LoadedWindow& w) { return w.calendar_id == id || w.calendar_id.empty(); });
    std::erase_if(state.calendars, [&](const CalendarRow& r) { return calendar_column_text(r, 0) == id; });
    state.reload_requested = true;
  }
  if (!forbidden.empty()) rebuild_calendar_index(state);

  for (std::size_t w = 0; w < windows.size(); ++w) {
    DensityWindow& window = windows[w];
    std::vector<DensityDay>& fresh = cells[w];
    const DayNumber window_first = calendar_time::day_number(window.start);
    const DayNumber window_end = calendar_time::day_number(window.end);
    auto existing = state.density_entries.find(window.calendar_id);
    const DensityEntry* e = existing == state.density_entries.end() ? nullptr : &existing->second;
    // When zone and role agree and the entry contains the window, its cells can be compared and
    // overwritten in place.
    const bool same_frame = e && e->zone_name == window.zone_name && e->role == window.role &&
                            entry_contains(*e, window.start, window.end);

    // Without an entry of the same token there is nothing to compare day by day, and the whole
    // window counts as changed.
    bool all_mismatched = true;
    std::unordered_set<DayNumber> mismatched;
    if (e && e->token == window.token) {
      all_mismatched = false;
      const std::int64_t offset = static_cast<std::int64_t>(window_first) - calendar_time::day_number(e->start);
      for (std::size_t i = 0; i < fresh.size(); ++i) {
        DensityDay client;
        if (same_frame) {
          client = e->days[static_cast<std::size_t>(offset + static_cast<std::int64_t>(i))];
        } else if (auto date = calendar_time::add_days(window.start, static_cast<std::int64_t>(i))) {
          // The entry's cells do not fit this window, so the known side is counted afresh from the
          // stored events.
          client = day_density(state, window.calendar_id, *date, window.role);
        }
        if (fresh[i].events != client.events || fresh[i].has_all_day != client.has_all_day || client.stale) {
          mismatched.insert(window_first + static_cast<DayNumber>(i));
        }
      }
    }

    const DayNumber window_last = window_end - 1;
    auto span_mismatched = [&](DayNumber lo, DayNumber hi) {
      if (all_mismatched) return true;
      for (DayNumber d : mismatched) {
        if (d >= lo && d <= hi) return true;
      }
      return false;
    };
    for (std::size_t slot : slots_on_days(*state.tables, window_first, window_last)) {
      const StoredEvent& row = state.event_rows().at(slot);
      if (row.event().calendar_id != window.calendar_id) continue;
      const RowDays days = event_row_days(row);
      if (!days.first || !days.last) continue;
      // Clipped to the window, as days outside it were not compared: a row on days 98 to 101 in a
      // window from day 100 is judged by days 100 and 101.
      const DayNumber lo = std::max(*days.first, window_first);
      const DayNumber hi = std::min(*days.last, window_last);
      if (lo > hi) continue;
      // The counts disagree about this row's days. While its id is unsettled,
      // apply_event_change_to_density marks changed cells stale instead of adding and subtracting;
      // refresh_density_for_window can take the id out again.
      if (span_mismatched(lo, hi)) state.unsettled_event_ids.insert(row.event().id);
    }

    const std::size_t windows_before = state.loaded_windows.size();
    std::erase_if(state.loaded_windows, [&](const LoadedWindow& lw) {
      if (!lw.calendar_id.empty() && lw.calendar_id != window.calendar_id) return false;
      // `last_day` is inclusive and `window_end` is exclusive, hence the different comparisons.
      if (lw.last_day < window_first || lw.first_day >= window_end) return false;
      return span_mismatched(std::max(lw.first_day, window_first), std::min(lw.last_day, window_last));
    });
    if (state.loaded_windows.size() != windows_before) state.reload_requested = true;

    if (same_frame) {
      DensityEntry& entry = existing->second;
      const std::size_t offset = static_cast<std::size_t>(window_first - calendar_time::day_number(entry.start));
      std::copy(fresh.begin(), fresh.end(), entry.days.begin() + static_cast<std::ptrdiff_t>(offset));
      // The token describes the service's answer for a whole window. After a partial overwrite the
      // entry mixes two answers, so it keeps none.
      entry.token = (entry.start == window.start && entry.end == window.end) ? window.token : std::string();
    } else {
      state.density_entries[window.calendar_id] =
          DensityEntry{window.calendar_id, window.zone_name, window.token, window.role,
                       std::move(window.runs), window.start, window.end, std::move(fresh)};
    }
  }
  state.advance_revision();
}

}  // namespace qim_app_shared::core::calendar_store
