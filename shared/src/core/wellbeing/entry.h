#pragma once
// One logged answer to a habit: a day's check-in, the answer for a whole quota
// period, or a free observation, as carried in the body of an "entry" record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

struct Entry {
  std::string uuid;
  std::string habit_uuid;
  std::string kind;  // "day", "period" or "observation"
  std::string date;
  std::string value;
  std::optional<bool> boolean;
  std::vector<std::string> checked;
  std::string status;
  bool reporting_complete = false;
  std::string note;
  std::int64_t occurred_at_ms = 0;
  std::string session_uuid;
  std::string source;
  std::int64_t version = 0;
  std::int64_t created_at_ms = 0;
  std::int64_t updated_at_ms = 0;
  bool deleted = false;
  bool operator==(const Entry&) const = default;
};

/// The entry in a live record's body; a deleted record or a malformed body
/// fails without description.
qim::Result<Entry> decode_entry(const Record& record);

}  // namespace qim_app_shared::core::wellbeing
