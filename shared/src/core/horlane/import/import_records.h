#pragma once
// The records of a server-side calendar import: the begin request, one
// upload batch, and the checkpoint every import operation answers with.

#include <cstdint>
#include <string>
#include <vector>

namespace qim_app_shared::core::horlane {

struct BeginCalendarImport {
  std::string request_uuid;
  std::string source_kind;  // "google" or "android"
  std::string workspace_uuid;
  std::string target_mode;  // "existing" or "create"
  std::string target_calendar_uuid;
  std::string new_calendar_name;
  std::string new_calendar_color;
  std::string source_calendar_id;
  std::string working_time_zone;
  bool operator==(const BeginCalendarImport&) const = default;
};

struct CalendarImportBatch {
  std::uint64_t index = 0;
  std::string request_uuid;
  std::vector<std::string> documents;  // canonical records as JSON texts
  bool operator==(const CalendarImportBatch&) const = default;
};

struct CalendarImportJob {
  std::string import_uuid;
  std::string calendar_uuid;
  std::string status;  // "open", "complete" or "cancelled"
  std::uint64_t next_batch_index = 0;
  std::uint64_t imported_count = 0;
  std::string working_time_zone;
  std::string source_kind;
  std::string target_mode;
  bool operator==(const CalendarImportJob&) const = default;
};

/// The format name of the documents the batches carry.
inline constexpr const char* kCanonicalEventsFormat = "canonical_events_v1";

}  // namespace qim_app_shared::core::horlane
