#pragma once
// One record of a calendar being imported, as read from the source and
// before it is reviewed and written as a canonical record.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qim_app_shared::calendar_import {

/// A bound fixed on the time line.
struct InstantTime {
  std::int64_t epoch_ms = 0;
  bool operator==(const InstantTime&) const = default;
};
/// A wall-clock time "YYYY-MM-DDTHH:MM:SS" read in a named zone.
struct LocalTime {
  std::string local;
  std::string time_zone;
  bool operator==(const LocalTime&) const = default;
};
/// A calendar date "YYYY-MM-DD".
struct DateOnly {
  std::string date;
  bool operator==(const DateOnly&) const = default;
};
using ImportSourceTime = std::variant<InstantTime, LocalTime, DateOnly>;

enum class ImportSourceKind : std::uint8_t { Single, Master, Exception, SplitMaster };
/// "single", "master", "exception", "split_master".
const char* import_kind_name(ImportSourceKind kind);

struct ImportSourceAttendee {
  std::string email;  // trimmed, lower-cased, never empty
  std::string display_name;
  std::string response_status;
  bool operator==(const ImportSourceAttendee&) const = default;
};

struct ImportSourceEvent {
  std::string source_id;
  std::string source_uid;
  std::string event_type;
  std::string title;
  std::string description;
  std::string location;
  std::string status;
  std::string visibility;
  std::string transparency;
  ImportSourceTime start;
  ImportSourceTime end;
  std::string rrule;
  std::vector<std::string> rdates;
  std::vector<std::string> exdates;
  std::vector<std::string> exrules;
  std::string master_source_id;
  std::string recurrence_original_local;
  std::string predecessor_source_id;
  std::string split_original_local;
  std::vector<ImportSourceAttendee> attendees;
  ImportSourceKind kind = ImportSourceKind::Single;
  bool operator==(const ImportSourceEvent&) const = default;
};

}  // namespace qim_app_shared::calendar_import
