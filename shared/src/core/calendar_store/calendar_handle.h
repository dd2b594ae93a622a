#pragma once
// The calendar store: the application's in-memory copy of the calendars and
// events the calendar views show. One shared object behind one mutex; every
// operation locks for its own work only, returns copies and calls nothing
// outside the store while it holds the lock. Long updates are built on a copy
// of the state outside the lock and swapped in only when nothing that matters
// moved meanwhile.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar_time/calendar_clock.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/calendar_store/day_query.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/store_state.h"
#include "core/horlane/calendar.h"
#include "core/horlane/sent_event.h"

namespace qim_app_shared::core::calendar_store {

class MutationToken;  // mutation_token.h

using day_items::DayCount;
using day_items::LinearRgb;

enum class CalendarVisibility { Visible, Hidden };

/// What an event row put into the store stands for.
enum class RowKind {
  /// A row staged on this side (a change the service has not confirmed, a
  /// row read elsewhere): it takes the place of the first row of its id.
  Staged,
  /// The row the service returned for a change it took: every row of its id
  /// goes, and the change counts as settled.
  Confirmed,
};

/// A loaded window as readers see it: dates instead of day numbers.
struct LoadedWindowInfo {
  std::string calendar_id;
  std::string sync_token;
  std::string status;
  UtcTime loaded_at{};
  calendar_time::Date first_date;
  calendar_time::Date end_date;  // exclusive
};

/// A candidate base snapshot and what it was prepared against.
struct PreparedSnapshot {
  std::shared_ptr<const CalendarDbSnapshot> candidate;
  std::shared_ptr<const CalendarDbSnapshot> current;
  ZoneRef zone = nullptr;
};

class CalendarHandle;

/// The store's state with its mutex held, for the few callers (the year page,
/// the event hand-off) that must check and change several things atomically.
class LockedStore {
 public:
  StoreState& state() { return *m_state; }
  const StoreState& state() const { return *m_state; }

 private:
  friend class CalendarHandle;
  LockedStore(std::unique_lock<std::mutex> lock, StoreState* state)
      : m_lock(std::move(lock)), m_state(state) {}
  std::unique_lock<std::mutex> m_lock;
  StoreState* m_state;
};

class CalendarHandle {
 public:
  /// A new, empty store. `clock` defaults to the system clocks.
  static CalendarHandle create(std::shared_ptr<const calendar_time::CalendarClock> clock = {});

  // --- Rows, zone, visibility -------------------------------------------
  std::vector<CalendarRow> calendar_rows() const;
  ZoneRef time_zone() const;
  std::uint64_t revision() const;
  std::optional<CalendarRow> calendar_row(std::string_view calendar_id) const;
  /// The stored calendars as the layers above read them; the rows stay here.
  std::vector<horlane::Calendar> calendars() const;
  std::optional<horlane::Calendar> calendar(std::string_view calendar_id) const;
  std::optional<LinearRgb> calendar_colour(std::string_view calendar_id) const;
  std::unordered_map<std::string, LinearRgb> calendar_colours() const;
  /// The row of an event as it came in, with its zone and days.
  std::optional<EventRow> event_row(std::string_view event_id) const;
  /// The event `event_row` gives the row of, as the store decoded it.
  std::optional<Event> event(std::string_view event_id) const;
  /// The same event with the row it came in, for handing back to core.
  std::optional<horlane::SentEvent> sent_event(std::string_view event_id) const;
  /// Inserts or replaces one event row (column 0 empty: ignored), as `kind`
  /// says (see RowKind).
  void put_event_row(EventRow row, RowKind kind);
  /// The same for an event with the row it came in.
  void put_event(const horlane::SentEvent& event, RowKind kind);
  /// Removes a calendar with its events, intervals and windows.
  void remove_calendar(std::string_view calendar_id);
  void drop_calendar_events(std::string_view calendar_id);
  /// Replaces the calendars when they differ from the stored ones.
  void set_calendar_rows(std::vector<CalendarRow> rows);
  void set_calendars(const std::vector<horlane::Calendar>& calendars);
  /// An empty or unknown name means no zone (UTC).
  void set_time_zone(std::string_view zone_name);
  /// True when the set of hidden calendars changed.
  bool set_calendar_visible(std::string_view calendar_id, CalendarVisibility visibility);
  bool is_calendar_visible(std::string_view calendar_id) const;
  void set_free_busy_intervals(std::vector<FreeBusyInterval> intervals);
  /// The texts the store's rows read for what the user may only see as busy,
  /// for an event without a title and around the label of a row the service
  /// has not taken yet ("{event}" standing for it); the views show the new
  /// ones when the revision moves, which it does only when they changed.
  void set_row_labels(std::string busy, std::string untitled, std::string waiting = "{event}");
  /// Empties everything that came from the calendar service (account change,
  /// service behind the local state); keeps the external snapshot.
  void reset_service_data();

  // --- Loaded windows ----------------------------------------------------
  /// Replaces the calendars and the staged events of [start, end) in one step;
  /// dropped silently when a mutation began, finished or is pending meanwhile,
  /// and built again from the new state when another change landed meanwhile.
  void apply_bootstrap_window(std::string_view zone_name, std::vector<CalendarRow> calendars,
                              std::vector<EventRow> events, const calendar_time::Date& start, const calendar_time::Date& end,
                              UtcTime loaded_at, std::string sync_token, std::string status);
  /// The same, given the calendars as the layers above hold them.
  void apply_bootstrap_calendars(std::string_view zone_name, const std::vector<horlane::Calendar>& calendars,
                                 std::vector<EventRow> events, const calendar_time::Date& start, const calendar_time::Date& end,
                                 UtcTime loaded_at, std::string sync_token, std::string status);
  std::vector<LoadedWindowInfo> loaded_windows() const;
  bool windows_cover(std::span<const std::string> calendar_ids, const calendar_time::Date& start,
                     const calendar_time::Date& end) const;
  bool windows_cover_recent(std::span<const std::string> calendar_ids, const calendar_time::Date& start,
                            const calendar_time::Date& end, std::chrono::nanoseconds max_age, UtcTime now) const;
  void clear_loaded_windows();
  /// Marks every loaded window of `calendar_id` stale: its rows stay shown,
  /// but its days no longer count as loaded, so the next load fetches them.
  /// Nothing for a blank id.
  void mark_calendar_stale(std::string_view calendar_id);
  /// Records that `calendar_id` now holds a current window over [first, end)
  /// with `sync_token`, refreshing its density from the rows just loaded.
  void record_loaded_window(std::string_view calendar_id, std::string sync_token,
                            UtcTime loaded_at, const calendar_time::Date& first_date, const calendar_time::Date& end_date);
  /// The same for every window a load now holds, in one commit (status is
  /// recorded as "current").
  void record_loaded_windows(std::vector<LoadedWindowInfo> windows);

  // --- External base snapshot --------------------------------------------
  PreparedSnapshot prepare_external_snapshot(std::vector<CalendarRow> calendars,
                                             std::vector<EventRow> events) const;
  /// The same, given the calendars as the layers above hold them.
  PreparedSnapshot prepare_external_calendars(const std::vector<horlane::Calendar>& calendars,
                                              std::vector<EventRow> events) const;
  /// False when the zone changed since preparing; the caller prepares again.
  bool install_external_snapshot(std::shared_ptr<const CalendarDbSnapshot> candidate,
                                 ZoneRef prepared_zone);

  // --- Event windows and free/busy ---------------------------------------
  /// False when refused (mutation pending or epoch moved, or too many
  /// concurrent changes to commit); the caller treats the window as stale.
  bool apply_event_window(std::uint64_t expected_epoch, const calendar_time::Date& first_date,
                          const calendar_time::Date& end_date, std::span<const std::string> calendar_ids,
                          std::vector<EventRow> rows);
  /// Inserts or replaces the rows of a recurrence projection, all in one
  /// commit built off the lock; refused like `apply_event_window`.
  bool apply_projected_rows(std::uint64_t expected_epoch, std::vector<EventRow> rows);
  void apply_free_busy(const calendar_time::Date& first_date, const calendar_time::Date& end_date,
                       std::span<const std::string> calendar_ids,
                       std::vector<FreeBusyInterval> intervals);

  // --- Mutations ---------------------------------------------------------
  MutationToken begin_mutation();
  std::uint64_t mutation_epoch() const;
  bool has_pending_mutations() const;

  // --- Queries -----------------------------------------------------------
  /// Events and busy blocks of the local dates between `first` and `last`
  /// (inclusive, either order), in display order.
  std::vector<DayEventRow> query_event_rows_by_day_key_range(const calendar_time::Date& first,
                                                             const calendar_time::Date& last) const;
  /// A digest that moves whenever the rows of the local dates between
  /// `first` and `last` may have changed, far cheaper than reading them: of
  /// the zone, the calendar rows and hidden marks, the range's day digests,
  /// events running in from earlier days and free/busy intervals.
  std::uint64_t day_range_signature(const calendar_time::Date& first, const calendar_time::Date& last) const;
  /// Counts of events per shown calendar and day of `year`, as the service
  /// counted them in the current zone for the access it counted for; none
  /// when it has counted nothing for that zone.
  std::optional<std::vector<DayCount>> year_day_counts(int year) const;

  /// The current local date in the display zone (UTC when none): the one
  /// "today" every view and page should use.
  calendar_time::Date today() const;

  /// Locks the store for a caller that must check and change atomically.
  LockedStore lock() const;
  const calendar_time::CalendarClock& clock() const;

  bool operator==(const CalendarHandle& other) const { return m_store == other.m_store; }

 private:
  struct Store;
  explicit CalendarHandle(std::shared_ptr<Store> store) : m_store(std::move(store)) {}
  friend class MutationToken;
  std::shared_ptr<Store> m_store;
};

/// Sorts windows by calendar, first day, last day and load time and keeps
/// the newest window of each (calendar, first day, last day).
void normalise_loaded_windows(std::vector<LoadedWindow>& windows);
/// First and last day numbers of [start, end); the start day alone when the
/// end does not lie after it.
std::pair<DayNumber, DayNumber> window_day_range(const calendar_time::Date& start, const calendar_time::Date& end);
/// Non-blank token and a current (or empty) status.
bool window_is_usable(const LoadedWindow& window);

/// Rows of one event or series (the event's id or series id equal to
/// `id`), from a state the caller holds locked.
std::vector<EventRow> series_rows(const StoreState& state, std::string_view id);

}  // namespace qim_app_shared::core::calendar_store
