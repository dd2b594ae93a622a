#pragma once
// The recurrence lines of a Google series master (RRULE, EXRULE kept as
// given; RDATE and EXDATE brought to one wall-clock form in the event's
// zone), the records that give an RDATE period its own end, and the
// attendees of an event item.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.h"
#include "calendar_import/import_source_event.h"

namespace date {
class time_zone;
}

namespace qim_app_shared::calendar_import {

/// A zone of the database with the name it was given by (kept as given).
struct NamedZone {
  const date::time_zone* zone = nullptr;
  std::string name;
};

/// An extra occurrence with its own end: two wall-clock texts in the event's zone.
struct RdatePeriod {
  std::string start;
  std::string end;
  bool operator==(const RdatePeriod&) const = default;
};

/// The RDATE and EXDATE values a master holds so far, beside its lists, so
/// a series of many values drops a repeated one in constant time.
struct SeenRecurrenceDates {
  std::unordered_set<std::string> rdates;
  std::unordered_set<std::string> exdates;
};

/// Reads one element of a master's "recurrence" into `master` (and `periods`);
/// a value the master holds already is not added again. `seen` starts empty
/// with the master and goes with it through all its lines.
qim::Result<void> read_recurrence_line(const nlohmann::json& element, ImportSourceEvent& master,
                                       const NamedZone& event_zone, bool all_day,
                                       std::vector<RdatePeriod>& periods, SeenRecurrenceDates& seen);

/// One RDATE/EXDATE value in normal form: "YYYY-MM-DD" for an all-day event,
/// else the wall-clock "YYYY-MM-DDTHH:MM:SS" in the event's zone.
qim::Result<std::string> normalize_recurrence_date(std::string_view text, bool all_day,
                                                   const date::time_zone& value_zone,
                                                   const date::time_zone& event_zone);

/// Seconds of an RDATE period duration ("PT1H30M", "P1DT"...).
qim::Result<std::int64_t> read_period_duration(std::string_view text);

/// One exception record per period, made from the finished master.
std::vector<ImportSourceEvent> build_rdate_period_events(const ImportSourceEvent& master,
                                                         const std::vector<RdatePeriod>& periods,
                                                         const std::string& zone_name);

/// The attendees of an event item, first-seen order, e-mail duplicates dropped.
qim::Result<std::vector<ImportSourceAttendee>> read_google_attendees(const nlohmann::json& item);

}  // namespace qim_app_shared::calendar_import
