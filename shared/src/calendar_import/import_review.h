#pragma once
// Decides, before anything is sent, which source records the import can
// carry. A linked series (an exception and its master, a split master and
// the series it continues) is kept or excluded as a whole. A repeated id
// or a reference to a missing record is a fault of the source and fails
// the review instead.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_import/import_source_event.h"

namespace qim_app_shared::calendar_import {

struct ExcludedImportRecord {
  std::string source_id;
  std::string title;
  std::string start_label;
  std::string end_label;
  std::string reason;
  bool operator==(const ExcludedImportRecord&) const = default;
};

/// One event an import brings in, as its plan lists it: a single event, or
/// a series once (its moved occurrences are part of it).
struct ImportPreviewEntry {
  std::string title;
  std::string start_label;   // in the user's language and zone
  std::string repeat_label;  // the series' rule in words; empty for a single event
  bool operator==(const ImportPreviewEntry&) const = default;
};

struct ImportReview {
  std::vector<ImportSourceEvent> accepted;  // source order
  std::vector<ExcludedImportRecord> excluded;  // by source_id, byte order
};

/// 2000-01-01T00:00:00Z and 2100-01-01T00:00:00Z: the range the service holds.
inline constexpr std::int64_t kImportRangeStartMs = 946'684'800'000;
inline constexpr std::int64_t kImportRangeEndMs = 4'102'444'800'000;

qim::Result<ImportReview> review_import_records(std::vector<ImportSourceEvent> records);
/// Nothing when the record may be imported, else the first rule it breaks.
qim::Result<void> validate_import_record(const ImportSourceEvent& record);
/// Milliseconds since the epoch; a date is 00:00 UTC of its day, a wall-clock
/// time in a gap is read with the offset in force before the gap, a
/// repeated one as the earlier instant.
qim::Result<std::int64_t> resolve_source_time_ms(const ImportSourceTime& time);
/// The bound as the excluded list and the error texts show it.
std::string source_time_label(const ImportSourceTime& time);
/// True unless `confirmed` holds exactly `current`, entry by entry.
bool exclusions_differ(const std::optional<std::vector<ExcludedImportRecord>>& confirmed,
                       const std::vector<ExcludedImportRecord>& current);

}  // namespace qim_app_shared::calendar_import
