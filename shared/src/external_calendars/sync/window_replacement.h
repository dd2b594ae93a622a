#pragma once
// Makes the cached events of a set of external calendars match a freshly
// fetched list for one window, and their names, colours and write access
// match Google's, in one transaction. In compare mode it refuses when the
// store changed since the caller began, and writes nothing when nothing
// differs.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

enum class CompareMode { Off, On };

struct WindowReplacement {
  std::vector<std::string> calendar_ids;
  Date window_start;
  Date window_end;
  UtcTime start_utc;
  UtcTime end_utc;
  std::vector<ExternalEvent> events;
  CompareMode compare = CompareMode::Off;
  std::uint64_t expected_generation = 0;
  std::vector<ExternalCalendar> metadata;
};

/// True when written or unchanged; false only in compare mode when the
/// store's change generation moved on (nothing written).
qim::Result<bool> replace_external_window(const ExternalCalendarStore& store, const WindowReplacement& replacement);

/// Later events with a repeated id replace earlier ones.
std::unordered_map<std::string, const ExternalEvent*> index_events_by_id(const std::vector<ExternalEvent>& events);

/// Runs the event upsert with the rows document; the caller holds the
/// connection and has begun the transaction.
qim::Result<void> upsert_event_rows(SqliteConnection& db, const std::string& rows_json);

/// Fails with "External calendar has invalid identity or name" unless the
/// row has an external id, a remote id and a non-blank name.
qim::Result<void> check_metadata_identity(const ExternalCalendar& row);

}  // namespace qim_app_shared::external_calendars
