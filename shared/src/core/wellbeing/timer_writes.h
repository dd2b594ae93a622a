#pragma once
// The writes of a habit's timers as typed records: starting one, pausing,
// resuming or cancelling it, and finishing it, each against the version and
// revision it was loaded at. The page checks its rules and fills these; their
// payload is core's to know.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

struct TimerStart {
  std::string timer_uuid;
  std::string habit_uuid;
  std::int64_t expected_habit_version = 0;
  std::string expected_habit_revision;
  /// "stopwatch" or "countdown".
  std::string mode;
  /// A countdown's length; 0 for a stopwatch.
  std::int64_t target_ms = 0;
};

struct TimerChange {
  std::string timer_uuid;
  std::int64_t expected_version = 0;
  std::string expected_revision;
  /// "pause", "resume" or "cancel".
  std::string action;
};

struct TimerFinish {
  std::string timer_uuid;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

/// The write, with a fresh operation uuid.
qim::Result<WellbeingRequest> timer_write_request(const TimerStart& start, const std::string& generation);
qim::Result<WellbeingRequest> timer_write_request(const TimerChange& change, const std::string& generation);
qim::Result<WellbeingRequest> timer_write_request(const TimerFinish& finish, const std::string& generation);

}  // namespace qim_app_shared::core::wellbeing
