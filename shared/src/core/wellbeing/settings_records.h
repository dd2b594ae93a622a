#pragma once
// The records nested in the wellbeing settings: the user's habit categories
// and the quiet hours of wellbeing notifications. Reminders read with
// read_reminder. Shape and JSON types only; no text is checked.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

struct Category {
  std::string uuid;
  std::string title;
  std::string colour;
  bool operator==(const Category&) const = default;
};

struct QuietHours {
  std::string start;
  std::string end;
  bool enabled = false;
  bool operator==(const QuietHours&) const = default;
};

/// Null gives no categories; otherwise an array of category records.
qim::Result<std::vector<Category>> read_category_list(kd_sockets::JsonReader& reader);
qim::Result<QuietHours> read_quiet_hours(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
