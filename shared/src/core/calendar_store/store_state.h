#pragma once
// The whole state behind a calendar store's one mutex. A copy shares the
// event list, the day tables and the base snapshot with its origin (their
// parts are shared and copied piecewise before writing), so taking one to
// build a new state outside the lock costs a walk over the small lists only,
// and changing k rows of it costs about k rows' worth of work.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/siphash.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/calendar_store/density_types.h"
#include "core/calendar_store/event_list.h"
#include "core/calendar_store/sharded_map.h"

namespace qim_app_shared::core::calendar_store {

/// Derived tables over one event list, kept in step row by row (table_editor.h).
struct DayTables {
  ShardedMap<std::string, std::size_t> event_index;  // id -> slot, later rows win; cancelled rows left out
  ShardedMap<DayNumber, std::vector<std::string>> day_index;  // day -> ids filed
  ShardedMap<DayNumber, std::uint64_t> day_digests;
  std::vector<std::pair<DayNumber, std::uint64_t>> day_digest_list;  // running, by day
  // The running hasher after each entry of the list, so that a change
  // digests again from its first day on only.
  std::vector<qim::SipHasher> day_digest_states;

  // Upkeep tables: every row, whatever its status or id.
  ShardedMap<std::string, std::vector<std::size_t>> id_slots;    // id -> slots holding it
  ShardedMap<DayNumber, std::vector<std::size_t>> day_slots;     // day -> slots filed there
  ShardedMap<std::size_t, std::uint64_t> row_digests;            // slot -> digest of its row
  // day -> for every filing of an indexed row there, the digest of the row
  // its id stands for; sorted. A day's digest is read off it.
  ShardedMap<DayNumber, std::vector<std::uint64_t>> day_row_digests;
  ShardedMap<std::size_t, bool, 8> long_slots;  // rows filed on fewer days than they cover
};

/// The external (Google) calendars and events, read-only once shared.
struct CalendarDbSnapshot {
  std::vector<CalendarRow> calendars;
  EventList events;
  std::unordered_map<std::string, std::size_t> calendar_index;
  std::shared_ptr<const DayTables> tables = std::make_shared<DayTables>();

  static std::shared_ptr<const CalendarDbSnapshot> new_empty();
  /// Stamps every row with `zone` and rebuilds the day tables.
  void rebuild_indexes(ZoneRef zone);
};

struct StoreState {
  std::vector<CalendarRow> calendars;
  std::vector<FreeBusyInterval> free_busy_intervals;
  std::vector<LoadedWindow> loaded_windows;
  std::unordered_set<std::string> unsettled_event_ids;
  std::map<std::string, DensityEntry> density_entries;
  bool reload_requested = false;
  std::unordered_set<std::uint64_t> pending_mutations;
  std::unordered_map<std::string, std::size_t> calendar_index;
  std::shared_ptr<EventList> events = std::make_shared<EventList>();
  std::shared_ptr<const DayTables> tables = std::make_shared<DayTables>();
  std::shared_ptr<const CalendarDbSnapshot> base = CalendarDbSnapshot::new_empty();
  std::unordered_set<std::string> hidden_calendars;
  std::uint64_t revision = 0;
  std::uint64_t mutation_epoch = 0;
  ZoneRef time_zone = nullptr;
  /// What a masked event or busy block reads, and an event without a title,
  /// in the UI language.
  std::string busy_label = "Busy";
  std::string untitled_label = "Untitled event";
  /// What a row the service has not taken yet reads: "{event}" stands for
  /// its usual label.
  std::string waiting_label = "{event}";

  const EventList& event_rows() const { return *events; }
  /// The event list, copied first when another state still shares it (a
  /// copy shares the rows' chunks until they are written).
  EventList& events_for_write();
  void advance_revision();

  /// The event of `id` the views show: the staged one, else the base
  /// snapshot's; nullptr when none.
  const StoredEvent* stored_event(const std::string& id) const;
  /// Staged calendar row by id, else the base snapshot's; nullptr when none.
  const CalendarRow* find_calendar(std::string_view id) const;
};

std::uint64_t saturating_increment(std::uint64_t v);

/// Rebuilds `calendar_index` from `calendars`.
void rebuild_calendar_index(StoreState& state);
/// Stamps every staged row with the display zone, hides the details of
/// private events the user may only read, and rebuilds the day tables.
void rebuild_day_index(StoreState& state);
/// Stamps the display zone with the event's days and hides details the user
/// may not see: an event as the state stores it.
void prepare_event_row(const StoreState& state, StoredEvent& row);
/// The tables for `events` (rows already stamped with their zone).
std::shared_ptr<const DayTables> build_day_tables(const EventList& events);
/// The day numbers a row is filed under, as an inclusive range; none when
/// neither end of the row can be worked out.
std::optional<std::pair<DayNumber, DayNumber>> filed_day_range(const StoredEvent& row);
/// Whether the row covers more days than it is filed under.
bool row_outgrows_filing(const StoredEvent& row);
/// Digest of one row's columns.
std::uint64_t event_row_digest(const StoredEvent& row);

/// Whether a row is a private or confidential event, with details, of a
/// calendar the user may only read.
bool row_needs_masking(const StoredEvent& row,
                       const std::function<const CalendarRow*(std::string_view)>& calendar_of);
/// Clears title, description and location of such a row, so that neither a
/// label nor a tap can reveal them; true when the row changed.
bool mask_private_row(StoredEvent& row,
                      const std::function<const CalendarRow*(std::string_view)>& calendar_of);

}  // namespace qim_app_shared::core::calendar_store
