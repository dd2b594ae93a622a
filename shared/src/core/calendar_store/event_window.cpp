// Applying loaded event windows and free/busy answers. A window is built on a
// copy of the state outside the lock and committed only when the store did
// not move meanwhile; no mutation may have begun, finished or be pending.

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/calendar_store/calendar_store_impl.h"
#include "base/unicode_space.h"
#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/event_placement.h"
#include "core/calendar_store/staged_rows.h"
#include "core/calendar_store/table_editor.h"

namespace qim_app_shared::core::calendar_store {
namespace {

// Each retry is caused by another change landing between copy and commit;
// past this many the load gives up and reports itself overtaken instead of
// spinning against a busy UI thread.
constexpr int kMaxCommitAttempts = 8;

bool overlaps(const StoredEvent& row, DayNumber first, DayNumber last) {
  const RowDays days = event_row_days(row);
  return days.first && days.last && *days.last >= first && *days.first <= last;
}

void mark_density_outside_window(StoreState& state, const StoredEvent& row, const calendar_time::Date& first_date,
                                 const calendar_time::Date& end_date) {
  auto it = state.density_entries.find(row.event().calendar_id);
  if (it == state.density_entries.end()) return;
  const RowDays days = event_row_days(row);
  if (!days.first || !days.last) return;
  DensityEntry& entry = it->second;
  const DayNumber first = calendar_time::day_number(first_date), end = calendar_time::day_number(end_date);
  const std::int64_t base = calendar_time::day_number(entry.start);
  const std::int64_t lo = std::max<std::int64_t>(0, *days.first - base);
  const std::int64_t hi = std::min<std::int64_t>(static_cast<std::int64_t>(entry.days.size()) - 1, *days.last - base);
  for (std::int64_t k = lo; k <= hi; ++k) {
    const std::int64_t d = base + k;
    if (d < first || d >= end) {
      entry.days[static_cast<std::size_t>(k)].stale = true;
      entry.token.clear();
    }
  }
}

bool mutated_since(const StoreState& live, std::uint64_t expected_epoch) {
  return live.mutation_epoch != expected_epoch || !live.pending_mutations.empty();
}

/// A copy of the live state to build on; none when a mutation began,
/// finished or is pending since `expected_epoch`.
std::optional<StoreState> copy_unless_mutated(std::mutex& mutex, const StoreState& live,
                                              std::uint64_t expected_epoch) {
  std::lock_guard lock(mutex);
  if (mutated_since(live, expected_epoch)) return std::nullopt;
  return live;
}

// Swapped, not assigned: what the live state held is freed with the copy,
// after the lock is released.
void swap_in_rows(StoreState& live, StoreState& copy) {
  std::swap(live.events, copy.events);
  std::swap(live.tables, copy.tables);
}

void swap_in_density(StoreState& live, StoreState& copy) {
  std::swap(live.density_entries, copy.density_entries);
  live.reload_requested = copy.reload_requested;
  std::swap(live.unsettled_event_ids, copy.unsettled_event_ids);
}

/// Rows as a multiset, for telling whether a window brought anything new.
std::vector<std::uint64_t> sorted_digests(const std::vector<const StoredEvent*>& rows) {
  std::vector<std::uint64_t> out;
  out.reserve(rows.size());
  for (const StoredEvent* row : rows) out.push_back(event_row_digest(*row));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool CalendarHandle::apply_event_window(std::uint64_t expected_epoch, const calendar_time::Date& first_date,
                                        const calendar_time::Date& end_date,
                                        std::span<const std::string> calendar_ids,
                                        std::vector<EventRow> rows) {
  std::unordered_set<std::string> window_calendars;
  std::vector<std::string> window_calendar_list;
  for (const std::string& id : calendar_ids) {
    std::string trimmed(qim::trim_unicode_space(id));
    if (!trimmed.empty() && window_calendars.insert(trimmed).second) window_calendar_list.push_back(trimmed);
  }
  if (window_calendars.empty()) return true;
  const auto [first_day, last_day] = window_day_range(first_date, end_date);

  // Decoded once, for every attempt below.
  const std::vector<StoredEvent> incoming = stored_events(std::move(rows));
  std::unordered_set<std::string> new_ids;
  for (const StoredEvent& row : incoming) new_ids.insert(row.event().id);

  for (int attempt = 0; attempt < kMaxCommitAttempts; ++attempt) {
    auto copied = copy_unless_mutated(m_store->mutex, m_store->state, expected_epoch);
    if (!copied) return false;
    StoreState& copy = *copied;
    const std::uint64_t noted_revision = copy.revision;
    const auto entries_before = copy.density_entries;
    const bool reload_before = copy.reload_requested;
    const auto unsettled_before = copy.unsettled_event_ids;
    const std::shared_ptr<const EventList> old_events = copy.events;
    const std::shared_ptr<const DayTables> old_tables = copy.tables;

    std::vector<StoredEvent> new_rows = incoming;
    for (StoredEvent& row : new_rows) prepare_event_row(copy, row);

    // The rows that go: those of the window's calendars on its days, and
    // those elsewhere whose id a new row takes over. Found through the
    // tables, so the cost follows the window, not the store.
    std::vector<std::size_t> leaving;
    std::unordered_map<std::string, const StoredEvent*> old_window_rows;
    std::vector<const StoredEvent*> moved_away;
    for (std::size_t slot : slots_on_days(*old_tables, first_day, last_day)) {
      const StoredEvent& row = old_events->at(slot);
      if (!window_calendars.count(row.event().calendar_id)) continue;
      if (overlaps(row, first_day, last_day)) leaving.push_back(slot);
    }
    for (const std::string& id : new_ids) {
      for (std::size_t slot : slots_of(*old_tables, id)) {
        const StoredEvent& row = old_events->at(slot);
        if (window_calendars.count(row.event().calendar_id)) {
          old_window_rows[id] = &row;
        } else {
          moved_away.push_back(&row);
        }
        leaving.push_back(slot);
      }
    }
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    for (std::size_t slot : leaving) {
      const StoredEvent& row = old_events->at(slot);
      const std::string& id = row.event().id;
      if (window_calendars.count(row.event().calendar_id) && !new_ids.count(id)) {
        old_window_rows.try_emplace(id, &row);
      }
    }

    for (const StoredEvent& row : new_rows) {
      auto old = old_window_rows.find(row.event().id);
      if (old != old_window_rows.end()) {
        apply_event_change_to_density(copy, old->second, &row, Settled::No);
      } else {
        mark_density_outside_window(copy, row, first_date, end_date);
      }
    }
    for (const auto& [id, old] : old_window_rows) {
      if (!new_ids.count(id) && overlaps(*old, first_day, last_day)) {
        mark_density_outside_window(copy, *old, first_date, end_date);
      }
    }
    // A new row may take over an id held by a row of a calendar outside the
    // window; that calendar loses the row, and its density must say so.
    for (const StoredEvent* row : moved_away) apply_event_change_to_density(copy, row, nullptr, Settled::No);

    // Every row, cancelled ones included, is compared: the window changes
    // the events only when what goes differs from what comes.
    std::vector<const StoredEvent*> gone;
    gone.reserve(leaving.size());
    for (std::size_t slot : leaving) gone.push_back(&old_events->at(slot));
    std::vector<const StoredEvent*> coming;
    coming.reserve(new_rows.size());
    for (const StoredEvent& row : new_rows) coming.push_back(&row);
    const bool events_changed = sorted_digests(gone) != sorted_digests(coming);

    if (events_changed && (leaving.size() + new_rows.size()) * 2 > old_events->size()) {
      // Most of the store changes: building the tables whole is cheaper
      // than changing them row by row.
      std::vector<StoredEvent> kept;
      kept.reserve(old_events->size() - leaving.size() + new_rows.size());
      for (auto it = old_events->begin(); it != old_events->end(); ++it) {
        if (!std::binary_search(leaving.begin(), leaving.end(), it.position())) kept.push_back(*it);
      }
      for (StoredEvent& row : new_rows) kept.push_back(std::move(row));
      copy.events = std::make_shared<EventList>(std::move(kept));
      copy.tables = build_day_tables(*copy.events);
    } else if (events_changed) {
      StateRowEdit edit(copy);
      for (std::size_t slot : leaving) edit.rows().remove(slot);
      for (StoredEvent& row : new_rows) edit.rows().add(std::move(row));
      edit.commit();
      pack_if_sparse(copy);
    }
    refresh_density_for_window(copy, first_date, end_date, window_calendar_list);

    const bool density_changed = copy.reload_requested != reload_before ||
                                 copy.density_entries != entries_before ||
                                 copy.unsettled_event_ids != unsettled_before;

    std::lock_guard lock(m_store->mutex);
    StoreState& live = m_store->state;
    if (live.revision != noted_revision) continue;
    if (mutated_since(live, expected_epoch)) return false;
    if (events_changed) swap_in_rows(live, copy);
    if (density_changed) swap_in_density(live, copy);
    if (events_changed || density_changed) live.revision = saturating_increment(noted_revision);
    return true;
  }
  return false;
}

bool CalendarHandle::apply_projected_rows(std::uint64_t expected_epoch, std::vector<EventRow> rows) {
  const std::vector<StoredEvent> incoming = stored_events(std::move(rows));
  for (int attempt = 0; attempt < kMaxCommitAttempts; ++attempt) {
    auto copied = copy_unless_mutated(m_store->mutex, m_store->state, expected_epoch);
    if (!copied) return false;
    StoreState& copy = *copied;
    const std::uint64_t noted_revision = copy.revision;
    put_staged_rows(copy, incoming, SameId::ReplaceFirst, Settled::No);
    pack_if_sparse(copy);

    std::lock_guard lock(m_store->mutex);
    StoreState& live = m_store->state;
    if (live.revision != noted_revision) continue;
    if (mutated_since(live, expected_epoch)) return false;
    swap_in_rows(live, copy);
    swap_in_density(live, copy);
    live.revision = saturating_increment(noted_revision);
    return true;
  }
  return false;
}

void CalendarHandle::apply_free_busy(const calendar_time::Date& first_date, const calendar_time::Date& end_date,
                                     std::span<const std::string> calendar_ids,
                                     std::vector<FreeBusyInterval> intervals) {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  const auto intervals_before = s.free_busy_intervals;
  const auto entries_before = s.density_entries;
  const bool reload_before = s.reload_requested;
  const auto unsettled_before = s.unsettled_event_ids;

  std::erase_if(intervals, [&](const FreeBusyInterval& i) {
    return i.start_ms >= i.end_ms ||
           std::find(calendar_ids.begin(), calendar_ids.end(), i.calendar_id) == calendar_ids.end();
  });
  s.free_busy_intervals = std::move(intervals);

  const DayNumber first = calendar_time::day_number(first_date), end = calendar_time::day_number(end_date);
  for (const std::string& id : calendar_ids) {
    auto it = s.density_entries.find(id);
    if (it == s.density_entries.end() || it->second.role != "freebusy") continue;
    DensityEntry& entry = it->second;
    for (std::size_t k = 0; k < entry.days.size(); ++k) {
      auto date = calendar_time::add_days(entry.start, static_cast<std::int64_t>(k));
      if (!date || calendar_time::day_number(*date) < first || calendar_time::day_number(*date) >= end) continue;
      const DensityDay computed = day_density(s, id, *date, "freebusy");
      if (computed != entry.days[k]) entry.token.clear();
      entry.days[k] = computed;
    }
  }

  if (s.free_busy_intervals != intervals_before || s.reload_requested != reload_before ||
      s.density_entries != entries_before || s.unsettled_event_ids != unsettled_before) {
    s.advance_revision();
  }
}

}  // namespace qim_app_shared::core::calendar_store
