#pragma once
// A reminder time of a habit policy or of the reflection settings.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

struct Reminder {
  std::string uuid;
  std::string time;
  std::vector<std::int64_t> weekdays;
  bool enabled = false;
  bool operator==(const Reminder&) const = default;
};

/// A reminder object or array of its four members; every member required.
qim::Result<Reminder> read_reminder(kd_sockets::JsonReader& reader);
/// The reminder as a compact object, members in byte order.
std::string write_reminder_json(const Reminder& reminder);
/// Null gives an empty list; otherwise an array of signed 64-bit integers.
qim::Result<std::vector<std::int64_t>> read_weekday_list(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
