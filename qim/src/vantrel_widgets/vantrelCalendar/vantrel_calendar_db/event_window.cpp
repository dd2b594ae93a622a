// Applying loaded event windows and free/busy answers. A window is built on a
// copy of the state outside the lock and committed only when the store did
// not move meanwhile; no mutation may have begun, finished or be pending.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_store_impl.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/density_upkeep.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/event_placement.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {
namespace {

// Each retry is caused by another change landing between copy and commit;
// past this many the load gives up and reports itself overtaken instead of
// spinning against a busy UI thread.
constexpr int kMaxCommitAttempts = 8;

// Both bounds are inclusive: an event on 7 and 8 January overlaps a range that starts on the 8th.
// A row missing either day never overlaps.
bool overlaps(const EventRow& row, DayNumber first, DayNumber last) {
  auto f = event_first_day(row);
  auto l = event_last_day(row);
  return f && l && day_number(*l) >= first && day_number(*f) <= last;
}

// Marks the days the event covers outside the window, whose end is exclusive; days inside are left
// to the refresh that follows the row change. One stale day is enough to drop the entry's token.
void mark_density_outside_window(StoreState& state, const EventRow& row, const Date& first_date,
                                 const Date& end_date) {
  auto it = state.density_entries.find(row.column(event_column::calendar_id));
  if (it == state.density_entries.end()) return;
  density_state::DensityEntry& entry = it->second;
  const DayNumber first = day_number(first_date), end = day_number(end_date);
  for (std::size_t k = 0; k < entry.days.size(); ++k) {
    auto date = add_days(entry.start, static_cast<std::int64_t>(k));
    if (!date) continue;
    const DayNumber d = day_number(*date);
    if ((d < first || d >= end) && event_covers_day(row, *date)) {
      entry.days[k].stale = true;
      entry.token.clear();
    }
  }
}

}  // namespace

// Returns true when the window was applied or there was nothing to apply. It returns false when
// the load was overtaken: the mutation epoch moved, a mutation is pending, or each attempt lost to
// another change.
bool CalendarHandle::apply_event_window(std::uint64_t expected_epoch, const Date& first_date,
                                        const Date& end_date,
                                        std::span<const std::string> calendar_ids,
                                        std::vector<EventRow> rows) {
  std::unordered_set<std::string> window_calendars;
  std::vector<std::string> window_calendar_list;
  for (const std::string& id : calendar_ids) {
    std::string trimmed(trim_text(id));
    if (!trimmed.empty() && window_calendars.insert(trimmed).second) window_calendar_list.push_back(trimmed);
  }
  if (window_calendars.empty()) return true;
  const auto [first_day, last_day] = window_day_range(first_date, end_date);

  std::unordered_set<std::string> new_ids;
  for (EventRow& row : rows) {
    // The columns are fitted before the next line indexes the id directly.
    fit_event_columns(row.columns);
    new_ids.insert(row.columns[event_column::id]);
  }

  for (int attempt = 0; attempt < kMaxCommitAttempts; ++attempt) {
    // The lock is held just long enough to copy the state. The work below touches the copy alone,
    // so the store stays usable meanwhile and an abandoned attempt leaves no trace.
    StoreState copy;
    {
      std::lock_guard lock(m_store->mutex);
      const StoreState& live = m_store->state;
      if (live.mutation_epoch != expected_epoch || !live.pending_mutations.empty()) return false;
      copy = live;
    }
    const std::uint64_t noted_revision = copy.revision;
    const auto entries_before = copy.density_entries;
    const bool reload_before = copy.reload_requested;
    const auto unsettled_before = copy.unsettled_event_ids;
    const std::shared_ptr<const DayTables> old_tables = copy.tables;
    // Holding the old list also keeps it shared, so `events_for_write` clones it below instead of
    // editing it. The row pointers gathered in `old_window_rows` and the final comparison rely on
    // that.
    const std::shared_ptr<const std::vector<EventRow>> old_events = copy.events;

    // Each attempt works on its own copy of the rows, because they are moved into the list and a
    // retry needs them again.
    std::vector<EventRow> new_rows = rows;
    for (EventRow& row : new_rows) row.zone = copy.time_zone;

    std::unordered_map<std::string, const EventRow*> old_window_rows;
    for (const EventRow& row : *old_events) {
      if (window_calendars.count(row.column(event_column::calendar_id))) {
        old_window_rows[row.column(event_column::id)] = &row;
      }
    }
    // A row known before is passed on as a change from its old form to its new one. One not seen
    // before only needs its days outside the window marked, for instance the second day of an
    // event that runs past the window's end.
    for (const EventRow& row : new_rows) {
      auto old = old_window_rows.find(row.column(event_column::id));
      if (old != old_window_rows.end()) {
        apply_event_change_to_density(copy, old->second, &row, Settled::No);
      } else {
        mark_density_outside_window(copy, row, first_date, end_date);
      }
    }
    // An old row that touches the window but is missing from the answer is about to be removed, so
    // its days outside the window become stale too.
    for (const auto& [id, old] : old_window_rows) {
      if (!new_ids.count(id) && overlaps(*old, first_day, last_day)) {
        mark_density_outside_window(copy, *old, first_date, end_date);
      }
    }

    // A new row may take over an id held by a row of a calendar outside the
    // window; that calendar loses the row, and its density must say so.
    std::vector<EventRow> moved_away;
    for (const EventRow& row : *old_events) {
      if (new_ids.count(row.column(event_column::id)) &&
          !window_calendars.count(row.column(event_column::calendar_id))) {
        moved_away.push_back(row);
      }
    }
    // For the calendar that loses the row this counts as a removal, hence no new row is given.
    for (const EventRow& row : moved_away) {
      apply_event_change_to_density(copy, &row, nullptr, Settled::No);
    }

    auto& list = copy.events_for_write();
    // Rows that share an id with the answer go, whichever calendar holds them; other rows of the
    // window's calendars go only if they touch the window. This must come before the append, or
    // the new rows would be erased by their own ids.
    std::erase_if(list, [&](const EventRow& row) {
      if (new_ids.count(row.column(event_column::id))) return true;
      if (window_calendars.count(row.column(event_column::calendar_id))) {
        return overlaps(row, first_day, last_day);
      }
      return false;
    });
    for (EventRow& row : new_rows) list.push_back(std::move(row));
    rebuild_day_index(copy);
    refresh_density_for_window(copy, first_date, end_date, window_calendar_list);

    bool events_changed = copy.event_rows().size() != old_events->size();
    // Rows the index leaves out (cancelled, no id) are unchanged when the
    // list as a whole is.
    if (!events_changed && copy.event_rows() != *old_events) {
      // Rows are matched by id because the new ones were appended: reloading A in the list A, B
      // gives B, A, which differs as a list though no row changed.
      for (const EventRow& row : copy.event_rows()) {
        auto old = old_tables->event_index.find(row.column(event_column::id));
        if (old == old_tables->event_index.end() || (*old_events)[old->second] != row) {
          events_changed = true;
          break;
        }
      }
    }
    const bool density_changed = copy.reload_requested != reload_before ||
                                 copy.density_entries != entries_before ||
                                 copy.unsettled_event_ids != unsettled_before;

    std::lock_guard lock(m_store->mutex);
    StoreState& live = m_store->state;
    // Any revision made since the copy would be overwritten by this commit, so the attempt starts
    // over from the current state. A mutation, tested next, ends the load instead.
    if (live.revision != noted_revision) continue;
    if (live.mutation_epoch != expected_epoch || !live.pending_mutations.empty()) return false;
    if (events_changed) {
      live.events = std::move(copy.events);
      live.tables = std::move(copy.tables);
    }
    if (density_changed) {
      live.density_entries = std::move(copy.density_entries);
      live.reload_requested = copy.reload_requested;
      live.unsettled_event_ids = std::move(copy.unsettled_event_ids);
    }
    // The revision moves only when something differs, so reloading identical data looks like no
    // change to readers.
    if (events_changed || density_changed) live.revision = saturating_increment(noted_revision);
    return true;
  }
  return false;
}

// Replaces the whole interval list, so calendars absent from the answer lose their earlier
// intervals. Everything runs under one lock, with the old values kept to decide whether the
// revision must advance.
void CalendarHandle::apply_free_busy(const Date& first_date, const Date& end_date,
                                     std::span<const std::string> calendar_ids,
                                     std::vector<FreeBusyInterval> intervals) {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  const auto intervals_before = s.free_busy_intervals;
  const auto entries_before = s.density_entries;
  const bool reload_before = s.reload_requested;
  const auto unsettled_before = s.unsettled_event_ids;

  // Empty and reversed intervals are dropped, as are those of calendars that were not asked for.
  // Ids are compared exactly, without trimming.
  std::erase_if(intervals, [&](const FreeBusyInterval& i) {
    return i.start_ms >= i.end_ms ||
           std::find(calendar_ids.begin(), calendar_ids.end(), i.calendar_id) == calendar_ids.end();
  });
  s.free_busy_intervals = std::move(intervals);

  const DayNumber first = day_number(first_date), end = day_number(end_date);
  for (const std::string& id : calendar_ids) {
    auto it = s.density_entries.find(id);
    // Only entries with the free/busy role are recomputed from the new intervals, which must
    // already be stored in `s` for that.
    if (it == s.density_entries.end() || it->second.role != "freebusy") continue;
    density_state::DensityEntry& entry = it->second;
    for (std::size_t k = 0; k < entry.days.size(); ++k) {
      auto date = add_days(entry.start, static_cast<std::int64_t>(k));
      // The end date is exclusive, so a window from the 6th to the 13th recomputes the 6th to the
      // 12th.
      if (!date || day_number(*date) < first || day_number(*date) >= end) continue;
      const density_state::DensityDay computed = day_density(s, id, *date, "freebusy");
      // The token is dropped as soon as one recomputed day differs from the stored one; with equal
      // days it survives.
      if (computed != entry.days[k]) entry.token.clear();
      entry.days[k] = computed;
    }
  }

  if (s.free_busy_intervals != intervals_before || s.reload_requested != reload_before ||
      s.density_entries != entries_before || s.unsettled_event_ids != unsettled_before) {
    s.advance_revision();
  }
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
