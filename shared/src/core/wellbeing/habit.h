#pragma once
// A habit as the client holds it: the typed body of a "habit" record. Only
// JSON types and presence are checked here; the loader compares the body
// with its record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

struct Habit {
  std::string uuid;
  std::string title;
  std::string question;
  std::string description;
  std::string colour;
  std::string colour2;
  std::string colour3;
  std::string icon;
  std::vector<std::string> categories;
  std::vector<std::string> tags;
  std::int64_t order = 0;
  std::string time_of_day;
  std::string start_date;
  std::int64_t version = 0;
  std::int64_t created_at_ms = 0;
  std::int64_t updated_at_ms = 0;
  bool deleted = false;
  bool operator==(const Habit&) const = default;
};

/// Index 0 to 16 of a habit member's exact JSON key; nothing for any other key.
std::optional<int> habit_member_of_key(std::string_view key);
/// A habit object or array at the reader's position.
qim::Result<Habit> decode_habit_text(kd_sockets::JsonReader& reader);
/// The habit in a live record's body; failure without description.
qim::Result<Habit> decode_habit(const Record& record);

}  // namespace qim_app_shared::core::wellbeing
