#pragma once
// Turns a "this and following" edit or deletion into one complete
// checkpoint record before anything is written: the series is checked
// against what the editor saw, the master's recurrence cut at the selected
// occurrence, the successor's lines and body built, and the individual
// edits divided into those kept, carried over and removed.

#include <string>
#include <vector>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/google_series/split_checkpoint.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {
class RuleWallClock;
}

namespace qim_app_shared::external_calendars::google_series {

using recurrence_split::RecurrenceSlot;

enum class SplitKind { Edit, Delete };

struct SplitIdentity {
  std::string owner;
  std::string account;
  std::string calendar_id;
};

qim::Result<Operation> plan_google_series_split(const SplitIdentity& identity, const ExternalEvent& edited,
                                                const std::vector<nlohmann::json>& series, SplitKind kind);

/// Where an individual edit lands on the successor: moved by the split's
/// wall-clock distance from the time the master's rules meant for it, and
/// placed as the successor's rule places that occurrence, as the successor's
/// rule lines are (`RuleWallClock`).
struct SlotShift {
  RecurrenceSlot boundary;
  RecurrenceSlot first_occurrence;
  const date::time_zone* successor_zone = nullptr;
  bool successor_all_day = false;
  const recurrence_split::RuleWallClock* meant = nullptr;  // kept alive by the caller; never null
};
qim::Result<RecurrenceSlot> shift_recurrence_slot(const RecurrenceSlot& slot, const SlotShift& shift);
/// "NAME;VALUE=DATE:YYYYMMDD" or "NAME:YYYYMMDDTHHMMSSZ".
std::string format_recurrence_date_line(std::string_view name, const RecurrenceSlot& slot, bool all_day);

}  // namespace qim_app_shared::external_calendars::google_series
