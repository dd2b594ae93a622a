#pragma once
// Changing the rows of an event list while keeping its day tables in step:
// each added, replaced or removed row files or unfiles itself under its own
// days, and `finish` re-digests only the days and ids that moved. Works on a
// list and tables the caller owns (a private copy, or the live state under
// the lock); shared parts are copied on first write only.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/calendar_store/store_state.h"

namespace qim_app_shared::core::calendar_store {

class TableEditor {
 public:
  TableEditor(EventList& events, DayTables& tables) : m_events(events), m_tables(tables) {}

  /// Rows must already carry their zone and days (`place_event_row`).
  std::size_t add(StoredEvent row);
  void replace(std::size_t slot, StoredEvent row);
  void remove(std::size_t slot);
  /// Files every row of the list into tables that are still empty.
  void file_all();

  std::vector<std::size_t> slots_of(const std::string& id) const;

  /// Brings the id map and the digests of the days touched up to date.
  void finish();

 private:
  void file(std::size_t slot, const StoredEvent& row);
  void unfile(std::size_t slot, const StoredEvent& row);
  /// Before the first change to rows of `id`: takes what its rows give the
  /// days out of the day digests; `finish` puts back what they give then.
  void touch_id(const std::string& id);
  void add_id_digests(const std::string& id, std::uint64_t digest);
  /// Digests of the dirty days, and the running list after them.
  void redigest_days();

  EventList& m_events;
  DayTables& m_tables;
  std::set<DayNumber> m_dirty_days;
  std::set<std::string> m_dirty_ids;
};

/// An edit of a state's rows: the state's list is taken for writing and its
/// tables copied (shard pointers only); `commit` installs the new tables.
class StateRowEdit {
 public:
  explicit StateRowEdit(StoreState& state);
  TableEditor& rows() { return m_editor; }
  /// Finishes the tables and installs them.
  void commit();

 private:
  StoreState& m_state;
  std::shared_ptr<DayTables> m_tables;
  TableEditor m_editor;
};

/// Positions stay fixed while rows come and go; once empty slots outnumber
/// the rows (and are many), this packs the list and rebuilds the tables.
/// Costs a walk over the whole store: for states built off the lock only.
void pack_if_sparse(StoreState& state);

/// Removes every row of `calendar_id`; true when there was one.
bool remove_calendar_rows(StoreState& state, const std::string& calendar_id);

/// Slots holding `id`, whatever the row's status.
std::vector<std::size_t> slots_of(const DayTables& tables, const std::string& id);
/// Slots filed on some day of [first, last], and those of rows too long to be
/// filed on every day they cover; ascending, each once. Callers check the
/// rows' days.
std::vector<std::size_t> slots_on_days(const DayTables& tables, DayNumber first, DayNumber last);

/// Whether the row is left out of the id map and the day index.
bool row_is_unindexed(const StoredEvent& row);

}  // namespace qim_app_shared::core::calendar_store
