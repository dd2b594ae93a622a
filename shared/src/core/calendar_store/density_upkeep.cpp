/*
 * Adjusts the density cells when local events change. event_density_contribution says what one row
 * adds to one day, and day_density sums this over a day; a single change is applied as the
 * difference between old and new row, while a loaded window is counted anew. A cell whose new
 * value is in doubt is marked stale, and an entry's token is cleared once its cells may differ
 * from the service's answer. The functions work on the StoreState handed in and take no lock.
 */
#include "core/calendar_store/density_upkeep.h"

#include <algorithm>
#include <limits>

#include "core/calendar_store/event_placement.h"

namespace qim_app_shared::core::calendar_store {


namespace {

bool is_series_master(const StoredEvent& row) {
  return !row.event().repeat_rule.empty() && row.event().series_id.empty();
}

}  // namespace

// The pair says whether the row counts on the day and whether it counts as all-day. The role
// decides because it limits what may be shown: free time adds nothing to a "freebusy" calendar,
// and a reader's private event counts without being given away as all-day.
std::pair<bool, bool> event_density_contribution(const StoredEvent& row, const calendar_time::Date& date,
                                                 std::string_view role) {
  if (row.event().status == "cancelled") return {false, false};
  if (!event_covers_day(row, date)) return {false, false};
  if (role == "freebusy") {
    if (row.event().availability == horlane::Availability::Free) return {false, false};
    return {true, false};
  }
  if (role == "reader") {
    const std::string& visibility = row.event().visibility;
    return {true, event_uses_local_dates(row) && visibility != "confidential" && visibility != "private"};
  }
  return {true, event_uses_local_dates(row)};
}

// Counts from the stored events or intervals and not from the density entries, so the result can
// serve to check those.
DensityDay day_density(const StoreState& state, std::string_view calendar_id, const calendar_time::Date& date,
                       std::string_view role) {
  DensityDay day{.all_day_events = 0u};
  if (role == "freebusy") {
    const DayNumber d = calendar_time::day_number(date);
    for (const FreeBusyInterval& interval : state.free_busy_intervals) {
      if (interval.calendar_id != calendar_id) continue;
      auto first = calendar_time::local_date_in_zone(state.time_zone, interval.start_ms);
      const std::int64_t end_minus = interval.end_ms == std::numeric_limits<std::int64_t>::min()
                                         ? interval.end_ms
                                         : interval.end_ms - 1;
      auto last = calendar_time::local_date_in_zone(state.time_zone, end_minus);
      if (first && last && calendar_time::day_number(*first) <= d && calendar_time::day_number(*last) >= d) {
        day.events = 1;
        break;
      }
    }
    return day;
  }
  const auto& tables = *state.tables;
  const auto* listed = tables.day_index.find(calendar_time::day_number(date));
  if (!listed) return day;
  // An id filed twice on the day counts once: each id stands for the one
  // slot the index gives it, so the slots are gathered and each counted once.
  std::vector<std::size_t> slots;
  slots.reserve(listed->size());
  for (const std::string& id : *listed) {
    const std::size_t* slot = tables.event_index.find(id);
    if (slot && state.event_rows()[*slot].event().calendar_id == calendar_id) slots.push_back(*slot);
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::uint32_t all_day = 0;
  for (std::size_t slot : slots) {
    auto [is_counted, as_all_day] = event_density_contribution(state.event_rows()[slot], date, role);
    if (is_counted && day.events != std::numeric_limits<std::uint32_t>::max()) ++day.events;
    if (as_all_day && all_day != std::numeric_limits<std::uint32_t>::max()) ++all_day;
  }
  day.all_day_events = all_day;
  day.has_all_day = all_day > 0;
  return day;
}

// No old row means that an event was added, no new row that it was removed.
void apply_event_change_to_density(StoreState& state, const StoredEvent* old_row,
                                   const StoredEvent* new_row, Settled settled) {
  if (old_row && new_row && *old_row == *new_row) return;
  if (!old_row && !new_row) return;
  const bool unsettled = old_row && !state.unsettled_event_ids.empty() &&
                         state.unsettled_event_ids.count(old_row->event().id) > 0;

  for (auto& [calendar_id, entry] : state.density_entries) {
    // A row moved from one calendar to another takes part as old in the first entry and as new in
    // the second, so one loses a count and the other gains it.
    const bool old_takes_part = old_row && old_row->event().calendar_id == calendar_id;
    const bool new_takes_part = new_row && new_row->event().calendar_id == calendar_id;
    if (!old_takes_part && !new_takes_part) continue;
    const bool series = (old_takes_part && is_series_master(*old_row)) ||
                        (new_takes_part && is_series_master(*new_row));
    // Adding and subtracting is right only if the cell is known to include the old row. An
    // unsettled id gives no such assurance, and a row new to this calendar is counted only when
    // the caller says it is settled.
    const bool countable = !unsettled && (old_takes_part || settled == Settled::Yes);

    // Only the cells of the days either row covers can change.
    const std::int64_t base = calendar_time::day_number(entry.start);
    std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
    auto widen = [&](const StoredEvent& row) {
      const RowDays days = event_row_days(row);
      if (!days.first || !days.last) return;
      lo = std::min<std::int64_t>(lo, *days.first);
      hi = std::max<std::int64_t>(hi, *days.last);
    };
    if (old_takes_part) widen(*old_row);
    if (new_takes_part) widen(*new_row);
    if (series) {
      // A series master stands for occurrences on days of its own choosing.
      lo = base;
      hi = base + static_cast<std::int64_t>(entry.days.size()) - 1;
    }
    // Rows without local days (a bad instant) touch no cell; the untouched
    // bounds would overflow below.
    const bool touches_days = lo <= hi;
    // Clips to the cells held: with an entry from day 100 and a row on days 98 to 101, `lo - base`
    // is -2 and becomes 0, `hi - base + 1` is 2, and cells 0 and 1 are visited.
    const std::int64_t first_cell = touches_days ? std::max<std::int64_t>(0, lo - base) : 0;
    const std::int64_t end_cell =
        touches_days ? std::min<std::int64_t>(static_cast<std::int64_t>(entry.days.size()), hi - base + 1) : 0;
    for (std::int64_t cell = first_cell; cell < end_cell; ++cell) {
      const std::size_t i = static_cast<std::size_t>(cell);
      DensityDay& d = entry.days[i];
      auto date = calendar_time::add_days(entry.start, static_cast<std::int64_t>(i));
      if (!date) continue;
      auto [h, g] = old_takes_part ? event_density_contribution(*old_row, *date, entry.role)
                                   : std::pair{false, false};
      auto [m, l] = new_takes_part ? event_density_contribution(*new_row, *date, entry.role)
                                   : std::pair{false, false};
      if (series) {
        entry.token.clear();
        d.stale = true;
        continue;
      }
      // A change that leaves the day's numbers alone, such as a new title, keeps the token.
      if (h == m && g == l) continue;
      entry.token.clear();
      // A "freebusy" cell is 1 or 0 for the calendar as a whole, so one row's change cannot tell
      // whether the day is still busy.
      if (!countable || entry.role == "freebusy") {
        d.stale = true;
        continue;
      }
      // With 3 events, an old row that counted and a new one that does not give 3 + 0 - 1 = 2. A
      // result below 0 shows that the cell did not match the rows.
      const std::int64_t t = static_cast<std::int64_t>(d.events) + m - h;
      if (t < 0 || t > std::numeric_limits<std::uint32_t>::max()) {
        d.stale = true;
        continue;
      }
      d.events = static_cast<std::uint32_t>(t);
      if (d.all_day_events) {
        const std::int64_t u = static_cast<std::int64_t>(*d.all_day_events) + l - g;
        if (u < 0) {
          d.stale = true;
        } else {
          d.all_day_events = static_cast<std::uint32_t>(u);
          d.has_all_day = u > 0;
        }
      } else if (l > g) {
        // One more all-day event proves that there is at least one, though their number stays
        // unknown.
        d.has_all_day = true;
      } else if (l < g) {
        // An all-day event went from a day where their number is unknown. With no events remaining
        // the count must be 0; otherwise another may be left, and the day has to be fetched again
        // to find out.
        if (t == 0) {
          d.all_day_events = 0u;
          d.has_all_day = false;
          d.stale = false;
        } else {
          d.stale = true;
          d.has_all_day = true;
        }
      }
    }
  }
}

void prune_density_entries(StoreState& state) {
  const std::string zone = calendar_time::zone_name(state.time_zone);
  std::erase_if(state.density_entries, [&](const auto& item) {
    const DensityEntry& entry = item.second;
    if (entry.zone_name != zone) return true;
    // An entry is kept only while a calendar has the same id and role, since its cells were
    // counted for that role.
    for (const CalendarRow& row : state.calendars) {
      const std::string& id = calendar_column_text(row, calendar_column::id);
      if (id == entry.calendar_id && calendar_column_text(row, calendar_column::role) == entry.role) {
        return false;
      }
    }
    return true;
  });
}

void refresh_density_for_window(StoreState& state, const calendar_time::Date& start, const calendar_time::Date& end,
                                std::span<const std::string> calendar_ids) {
  if (!calendar_ids.empty() && !state.density_entries.empty()) {
    for (const std::string& id : calendar_ids) {
      auto it = state.density_entries.find(id);
      if (it == state.density_entries.end() || it->second.role == "freebusy") continue;
      DensityEntry& entry = it->second;
      const std::int64_t base = calendar_time::day_number(entry.start);
      // Clips the window to the cells from `k` up to, but not including, `e`: for an entry of 30
      // cells from day 100, the window 95 to 105 gives 0 and 5.
      const std::int64_t k = std::max<std::int64_t>(0, calendar_time::day_number(start) - base);
      const std::int64_t e = std::min<std::int64_t>(
          static_cast<std::int64_t>(entry.days.size()),
          std::max<std::int64_t>(0, calendar_time::day_number(end) - base));
      if (k >= e) continue;
      std::vector<DensityDay> fresh;
      fresh.reserve(static_cast<std::size_t>(e - k));
      for (std::int64_t i = k; i < e; ++i) {
        auto date = calendar_time::add_days(entry.start, i);
        fresh.push_back(date ? day_density(state, id, *date, entry.role) : DensityDay{});
      }
      for (std::int64_t i = k; i < e; ++i) {
        DensityDay& stored = entry.days[static_cast<std::size_t>(i)];
        const DensityDay& computed = fresh[static_cast<std::size_t>(i - k)];
        // The token survives when the recount confirms the cell. The number of all-day events is
        // not compared, as a cell from the service may lack it; the recount then fills it in.
        if (computed.events != stored.events || computed.has_all_day != stored.has_all_day ||
            stored.stale) {
          entry.token.clear();
        }
        stored = computed;
      }
    }
  }

  if (state.unsettled_event_ids.empty()) return;
  const DayNumber first = calendar_time::day_number(start);
  const DayNumber end_day = calendar_time::day_number(end);
  // An unsettled id is settled by a window holding one of its rows whole.
  std::erase_if(state.unsettled_event_ids, [&](const std::string& id) {
    const auto* slots = state.tables->id_slots.find(id);
    if (!slots) return false;
    return std::any_of(slots->begin(), slots->end(), [&](std::size_t slot) {
      const StoredEvent* row = state.event_rows().slot(slot);
      if (!row) return false;
      const std::string& calendar = row->event().calendar_id;
      if (std::find(calendar_ids.begin(), calendar_ids.end(), calendar) == calendar_ids.end()) return false;
      const RowDays days = event_row_days(*row);
      // Both ends must lie inside: with the window 100 to 107, end exclusive, a row on days 106
      // and 107 does not settle its id, since its last day is outside.
      return days.first && *days.first >= first && days.last && *days.last < end_day;
    });
  });
}

}  // namespace qim_app_shared::core::calendar_store
