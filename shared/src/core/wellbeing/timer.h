#pragma once
// A running or paused stopwatch or countdown of a duration habit, as the
// body of a "timer" record: when it started, its finished running stretches
// and, while it runs, when the current stretch began.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

struct TimerSegment {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool operator==(const TimerSegment&) const = default;
};

struct Timer {
  std::string uuid;
  std::string habit_uuid;
  std::string policy_uuid;
  std::string time_zone;
  std::string state;  // "running" or "paused"
  std::string mode;   // "stopwatch" or "countdown"
  std::int64_t target_ms = 0;
  std::int64_t running_since_ms = 0;
  std::vector<TimerSegment> segments;  // finished stretches, oldest first
  std::int64_t started_at_ms = 0;
  std::int64_t finished_at_ms = 0;
  std::int64_t version = 0;
  bool operator==(const Timer&) const = default;
};

/// Null gives an empty list; otherwise an array of {start_ms, end_ms}
/// objects or [start, end] pairs. Failure without description.
qim::Result<std::vector<TimerSegment>> decode_timer_segments(kd_sockets::JsonReader& reader);
/// The timer in a live record's body (object, or array of its twelve
/// members in order); failure without description.
qim::Result<Timer> decode_timer(const Record& record);

}  // namespace qim_app_shared::core::wellbeing
