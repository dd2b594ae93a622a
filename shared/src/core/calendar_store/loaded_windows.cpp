// Loaded windows, coverage tests and the bootstrap window.

#include <algorithm>
#include <string>
#include <utility>

#include "base/ascii_case.h"
#include "base/log.h"
#include "base/unicode_space.h"
#include "core/calendar_store/calendar_store_impl.h"
#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/event_placement.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_iequals;
namespace {

// Past this many rebuilds against a store that keeps moving, the bootstrap is
// dropped like one overtaken by a mutation; the page loads again later.
constexpr int kMaxBootstrapAttempts = 8;

// A blank status counts as current, and case and surrounding space do not matter: "" and " Current
// " pass, "stale" does not.
bool status_is_current(std::string_view status) {
  const std::string_view s = qim::trim_unicode_space(status);
  return s.empty() || ascii_iequals(s, "current");
}

// The load time comes last in the order, so of several windows over the same calendar and days the
// newest ends up last. normalise_loaded_windows relies on that to keep it.
bool window_key_less(const LoadedWindow& a, const LoadedWindow& b) {
  if (a.calendar_id != b.calendar_id) return a.calendar_id < b.calendar_id;
  if (a.first_day != b.first_day) return a.first_day < b.first_day;
  if (a.last_day != b.last_day) return a.last_day < b.last_day;
  return a.loaded_at < b.loaded_at;
}

// Both ranges are inclusive, so a row on days 10 to 12 is in a window of days 12 to 15. A row with
// an end that cannot be worked out is in no window, and a bootstrap therefore leaves it in place.
bool event_in_window(const StoredEvent& row, DayNumber first, DayNumber last) {
  const RowDays days = event_row_days(row);
  return days.first && days.last && *days.last >= first && *days.first <= last;
}

enum class AgeLimit { None, Bounded };

// Walks forward from the first day for each id, taking at each step the window that reaches
// furthest among those starting no later than the next uncovered day. For days 1 to 10 and windows
// 1-4, 3-7 and 8-12, covered goes 0, 4, 7, 12. The windows may come in any order and may overlap.
// An empty id list is covered.
bool cover(const std::vector<LoadedWindow>& windows, std::span<const std::string> ids,
           DayNumber first, DayNumber last, AgeLimit limit, std::chrono::nanoseconds max_age,
           UtcTime now) {
  for (const std::string& id : ids) {
    std::int64_t covered = static_cast<std::int64_t>(first) - 1;
    while (covered < last) {
      std::optional<DayNumber> best;
      for (const LoadedWindow& w : windows) {
        // Ids must match exactly, so the bootstrap's window, stored under an empty id, does not
        // cover a calendar asked for by name.
        if (w.calendar_id != id || !window_is_usable(w)) continue;
        // A window exactly max_age old still counts, and so does one stamped later than now.
        if (limit == AgeLimit::Bounded && now - w.loaded_at > max_age) continue;
        // Touching windows join, as one may start the day after the covered part. Asking for an
        // end past covered makes every round advance, so the loop ends.
        if (w.first_day <= covered + 1 && w.last_day > covered) {
          if (!best || w.last_day > *best) best = w.last_day;
        }
      }
      if (!best) return false;
      covered = *best;
    }
  }
  return true;
}

}  // namespace

// A window without a sync token proves no coverage, even when its status is current.
bool window_is_usable(const LoadedWindow& window) {
  return !qim::trim_unicode_space(window.sync_token).empty() && status_is_current(window.status);
}

// Turns a range with an exclusive end into inclusive day numbers: days 100 to 103 give 100 and
// 102. An empty or reversed range, or an end with no day before it, gives the first day alone, so
// the result always holds at least one day.
std::pair<DayNumber, DayNumber> window_day_range(const calendar_time::Date& start, const calendar_time::Date& end) {
  const DayNumber first = calendar_time::day_number(start);
  auto before_end = calendar_time::add_days(end, -1);
  if (!before_end || calendar_time::day_number(*before_end) < first) return {first, first};
  return {first, calendar_time::day_number(*before_end)};
}

void normalise_loaded_windows(std::vector<LoadedWindow>& windows) {
  std::stable_sort(windows.begin(), windows.end(), window_key_less);
  std::vector<LoadedWindow> kept;
  kept.reserve(windows.size());
  for (LoadedWindow& w : windows) {
    if (!kept.empty() && kept.back().calendar_id == w.calendar_id &&
        kept.back().first_day == w.first_day && kept.back().last_day == w.last_day) {
      // The later of two equal keys wins, which after the sort is the newer load. With equal load
      // times it is the one that stood later in the list, because the sort is stable.
      kept.back() = std::move(w);
    } else {
      kept.push_back(std::move(w));
    }
  }
  windows = std::move(kept);
}

// Replaces the calendars and the events of the window's days. The new state is built on a copy off
// the lock and swapped in only if the store stood still meanwhile. A mutation that is pending, or
// that moved the epoch since the copy, drops the load without any change; another change to the
// revision starts a new attempt.
void CalendarHandle::apply_bootstrap_window(std::string_view zone_text,
                                            std::vector<CalendarRow> calendars,
                                            std::vector<EventRow> events, const calendar_time::Date& start,
                                            const calendar_time::Date& end, UtcTime loaded_at,
                                            std::string sync_token, std::string status) {
  const calendar_time::CalendarClock& clock = *m_store->clock;
  const auto t_begin = clock.monotonic_now();
  const ZoneRef zone = calendar_time::find_zone(qim::trim_unicode_space(zone_text));
  // Named, not bound: clang before 16 takes no binding into a lambda.
  const auto day_range = window_day_range(start, end);
  const DayNumber first_day = day_range.first, last_day = day_range.second;
  for (EventRow& e : events) {
    e.zone = nullptr;
    e.days = {};
  }
  // Decoded once, for every attempt below.
  const std::vector<StoredEvent> incoming = stored_events(std::move(events));

  // Another thread (the event-window task) may change the store while the
  // new state is built; swapping in a state copied before that change would
  // silently undo it. A moved revision therefore means building again from
  // the new state, a bounded number of times.
  for (int attempt = 0; attempt < kMaxBootstrapAttempts; ++attempt) {
    StoreState copy;
    {
      std::lock_guard lock(m_store->mutex);
      copy = m_store->state;
    }
    const auto t_copied = clock.monotonic_now();
    const std::uint64_t noted_revision = copy.revision;

    copy.time_zone = zone;
    // Copied, not moved, as are the token and status below: a further attempt needs them again.
    copy.calendars = calendars;
    rebuild_calendar_index(copy);
    // Keeps hold of the list as it was before the merge, for the comparison further down.
    const std::shared_ptr<const EventList> noted_events = copy.events;
    const std::vector<LoadedWindow> noted_windows = copy.loaded_windows;
    const bool any_inside = std::any_of(copy.event_rows().begin(), copy.event_rows().end(),
                                        [&](const StoredEvent& r) { return event_in_window(r, first_day, last_day); });
    // With no stored row inside the window and none coming in, the list stays shared with the live
    // state instead of being copied.
    if (any_inside || !incoming.empty()) {
      std::vector<StoredEvent> rows;
      rows.reserve(copy.event_rows().size() + incoming.size());
      // Rows touching the window go even if they began before it, so an event missing from the new
      // load disappears. One that runs in from an earlier day stays only if the load brings it
      // again.
      for (const StoredEvent& r : copy.event_rows()) {
        if (!event_in_window(r, first_day, last_day)) rows.push_back(r);
      }
      rows.insert(rows.end(), incoming.begin(), incoming.end());
      copy.events = std::make_shared<EventList>(std::move(rows));
    }
    const LoadedWindow bootstrap_window{"", sync_token, status, loaded_at, first_day, last_day};

    const auto t_rebuild_begin = clock.monotonic_now();
    rebuild_day_index(copy);
    const auto t_rebuild_end = clock.monotonic_now();
    const std::size_t calendar_count = copy.calendars.size();
    const std::size_t event_count = copy.event_rows().size();
    // Compared here, off the lock: the live rows are the noted ones as long
    // as the revision has not moved, which the swap checks.
    const bool events_unchanged = copy.events == noted_events || *copy.events == *noted_events;

    const auto t_swap_begin = clock.monotonic_now();
    {
      std::lock_guard lock(m_store->mutex);
      StoreState& live = m_store->state;
      // Tested before the revision, because begin_mutation moves both. Retrying instead would copy
      // the new epoch and lose the sign that a mutation came between.
      if (live.mutation_epoch != copy.mutation_epoch || !live.pending_mutations.empty()) return;
      if (live.revision != noted_revision) continue;
      copy.unsettled_event_ids = live.unsettled_event_ids;
      copy.density_entries = live.density_entries;
      copy.reload_requested = live.reload_requested;
      copy.base = live.base;
      // Windows recorded while this was built stay: the bootstrap's window
      // takes the place of those over the same days that it was built on.
      copy.loaded_windows = live.loaded_windows;
      // The revision does not guard these, since record_loaded_windows leaves it alone when only
      // windows changed. Comparing whole windows spares one that was loaded again over the same
      // days during the build. The calendar id is not tested, so windows of single calendars over
      // exactly these days go too.
      std::erase_if(copy.loaded_windows, [&](const LoadedWindow& w) {
        return w.first_day == first_day && w.last_day == last_day &&
               std::find(noted_windows.begin(), noted_windows.end(), w) != noted_windows.end();
      });
      copy.loaded_windows.push_back(bootstrap_window);
      normalise_loaded_windows(copy.loaded_windows);
      // Hidden marks of external calendars follow the live state like the base snapshot, since
      // install_external_snapshot changes the two together.
      std::erase_if(copy.hidden_calendars, [](const std::string& id) { return id.starts_with("external:"); });
      for (const std::string& id : live.hidden_calendars) {
        if (id.starts_with("external:")) copy.hidden_calendars.insert(id);
      }
      prune_density_entries(copy);
      if (status_is_current(status) && !sync_token.empty()) {
        std::vector<std::string> ids;
        ids.reserve(copy.calendars.size());
        for (const CalendarRow& row : copy.calendars) ids.push_back(calendar_column_text(row, 0));
        refresh_density_for_window(copy, start, end, ids);
      }
      // The same zone, calendars and events keep the revision, so readers watching it see no
      // change. The new window record alone does not move it.
      const bool unchanged = copy.time_zone == live.time_zone && copy.calendars == live.calendars &&
                             events_unchanged;
      copy.revision = unchanged ? live.revision : saturating_increment(live.revision);
      std::swap(live, copy);  // the old state is freed after the lock
    }
    const auto t_end = clock.monotonic_now();

    // After a retry, total_ms and snapshot_ms include the earlier attempts, while rebuild_ms and
    // swap_ms belong to the last one.
    if (t_end - t_begin >= std::chrono::milliseconds(2) && qim::log::enabled(qim::log::Level::Info)) {
      qim::log::info(kLogTarget, "calendar_db apply_bootstrap_window: total_ms=" + format_ms(t_end - t_begin) +
                                     " snapshot_ms=" + format_ms(t_copied - t_begin) +
                                     " rebuild_ms=" + format_ms(t_rebuild_end - t_rebuild_begin) +
                                     " swap_ms=" + format_ms(t_end - t_swap_begin) +
                                     " calendars=" + std::to_string(calendar_count) +
                                     " events=" + std::to_string(event_count) + " range=window");
    }
    return;
  }
}

// Gives the ends back as exclusive dates, the reverse of window_day_range: stored days 100 to 102
// come out as 100 and 103. A window whose day numbers have no date is left out.
std::vector<LoadedWindowInfo> CalendarHandle::loaded_windows() const {
  std::lock_guard lock(m_store->mutex);
  std::vector<LoadedWindowInfo> out;
  for (const LoadedWindow& w : m_store->state.loaded_windows) {
    auto first = calendar_time::date_from_day_number(w.first_day);
    auto last = calendar_time::date_from_day_number(w.last_day);
    if (!first || !last) continue;
    auto end = calendar_time::add_days(*last, 1);
    out.push_back(LoadedWindowInfo{w.calendar_id, w.sync_token, w.status, w.loaded_at, *first,
                                   end ? *end : *last});
  }
  return out;
}

// Load times are ignored here, so an old window covers as well as a new one while its status is
// current.
bool CalendarHandle::windows_cover(std::span<const std::string> calendar_ids, const calendar_time::Date& start,
                                   const calendar_time::Date& end) const {
  const auto [first, last] = window_day_range(start, end);
  std::lock_guard lock(m_store->mutex);
  if (m_store->state.loaded_windows.empty()) return false;
  return cover(m_store->state.loaded_windows, calendar_ids, first, last, AgeLimit::None, {}, {});
}

bool CalendarHandle::windows_cover_recent(std::span<const std::string> calendar_ids,
                                          const calendar_time::Date& start, const calendar_time::Date& end,
                                          std::chrono::nanoseconds max_age, UtcTime now) const {
  // No calendars need no windows, so this holds even for a store that has none.
  if (calendar_ids.empty()) return true;
  const auto [first, last] = window_day_range(start, end);
  std::lock_guard lock(m_store->mutex);
  if (m_store->state.loaded_windows.empty()) return false;
  return cover(m_store->state.loaded_windows, calendar_ids, first, last, AgeLimit::Bounded,
               max_age, now);
}

void CalendarHandle::clear_loaded_windows() {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  if (s.loaded_windows.empty()) return;
  s.loaded_windows.clear();
  s.advance_revision();
}

// The windows stay listed but stop counting as coverage until the same days are recorded again. A
// blank id is ignored, so the bootstrap's own window cannot be marked this way.
void CalendarHandle::mark_calendar_stale(std::string_view calendar_id) {
  const std::string_view id = qim::trim_unicode_space(calendar_id);
  if (id.empty()) return;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  bool changed = false;
  for (LoadedWindow& w : s.loaded_windows) {
    // Skipping windows already marked keeps a repeated call from moving the revision.
    if (w.calendar_id != id || w.status == "stale") continue;
    w.status = "stale";
    changed = true;
  }
  if (changed) s.advance_revision();
}

void CalendarHandle::record_loaded_window(std::string_view calendar_id, std::string sync_token,
                                          UtcTime loaded_at, const calendar_time::Date& first_date,
                                          const calendar_time::Date& end_date) {
  std::vector<LoadedWindowInfo> windows;
  windows.push_back(LoadedWindowInfo{std::string(calendar_id), std::move(sync_token), "current", loaded_at,
                                     first_date, end_date});
  record_loaded_windows(std::move(windows));
}

// Takes the lock once for the whole batch. A window over the same calendar and days is replaced
// whatever its load time, and the status passed in is not used: what is recorded here is current.
void CalendarHandle::record_loaded_windows(std::vector<LoadedWindowInfo> windows) {
  if (windows.empty()) return;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  // Noted to tell afterwards whether the density upkeep changed anything.
  const auto entries_before = s.density_entries;
  const bool reload_before = s.reload_requested;
  const auto unsettled_before = s.unsettled_event_ids;
  for (LoadedWindowInfo& window : windows) {
    const auto day_range = window_day_range(window.first_date, window.end_date);
    const DayNumber first_day = day_range.first, last_day = day_range.second;
    const std::string& id = window.calendar_id;
    std::erase_if(s.loaded_windows, [&](const LoadedWindow& w) {
      return w.calendar_id == id && w.first_day == first_day && w.last_day == last_day;
    });
    // The id refers into window and is copied rather than moved, because the density refresh below
    // still reads it.
    s.loaded_windows.push_back(
        LoadedWindow{id, std::move(window.sync_token), "current", window.loaded_at, first_day, last_day});
    refresh_density_for_window(s, window.first_date, window.end_date, std::span<const std::string>(&id, 1));
  }
  normalise_loaded_windows(s.loaded_windows);
  // New windows by themselves do not move the revision; only a change in density entries,
  // unsettled ids or the reload request does.
  if (s.density_entries != entries_before || s.reload_requested != reload_before ||
      s.unsettled_event_ids != unsettled_before) {
    s.advance_revision();
  }
}

}  // namespace qim_app_shared::core::calendar_store
