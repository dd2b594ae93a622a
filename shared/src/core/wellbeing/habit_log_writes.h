#pragma once
// The writes of a habit's log as typed records: putting an entry and
// deleting one, each against the version and revision of the habit and of
// the entry's stored record (0 and empty for an entry never written). The
// check-in dialog checks its rules and fills these; their payload is core's
// to know.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/wellbeing/entry.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

struct HabitLogBase {
  std::string habit_uuid;
  std::int64_t expected_habit_version = 0;
  std::string expected_habit_revision;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

struct HabitLogPut {
  HabitLogBase base;
  Entry entry;
};

struct HabitLogDelete {
  HabitLogBase base;
  std::string entry_uuid;
};

/// The write, with a fresh operation uuid.
qim::Result<WellbeingRequest> habit_log_request(const HabitLogPut& put, const std::string& generation);
qim::Result<WellbeingRequest> habit_log_request(const HabitLogDelete& remove, const std::string& generation);

}  // namespace qim_app_shared::core::wellbeing
