#pragma once
// The cells of one habit over one window of days, as the habit detail page
// shows them, and the JSON form in which a loaded window is cached.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/wellbeing/cell.h"

namespace qim_app_shared::core::wellbeing {

struct HabitDetailData {
  std::map<std::string, Cell> cells;     // by date; each cell's date is its key
  std::optional<std::string> cells_error;  // a load that produced no cells
  std::optional<std::uint64_t> epoch;    // the page's epoch the window was loaded under
  std::int64_t valid_until_ms = 0;       // fresh until this UTC instant
  bool from_cache = false;               // never stored
  bool retryable = false;                // never stored
  bool operator==(const HabitDetailData&) const = default;
};

/// The key of a cached window: "<habit>:<first date>:<end date>".
std::string detail_window_key(std::string_view habit_uuid, std::string_view first_date, std::string_view end_date);

/// {"cells":{date:cell,...},"cells_error":...,"epoch":...,"valid_until_ms":...}
/// without white space, dates ascending.
std::string encode_habit_detail(const HabitDetailData& data);
/// The stored form: "cells" required, the rest may be absent or null
/// ("valid_until_ms" absent reads 0); a repeated member fails, a repeated
/// date keeps its later cell; nothing may follow the object.
qim::Result<HabitDetailData> decode_habit_detail(std::string_view text);

}  // namespace qim_app_shared::core::wellbeing
