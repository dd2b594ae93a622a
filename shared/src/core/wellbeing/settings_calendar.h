#pragma once
// The two members of the wellbeing settings body that the controller needs:
// the user's time zone and first day of the week. Other members are
// skipped; these two must be present with their JSON types.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::wellbeing {

struct SettingsCalendar {
  std::string time_zone;       // an IANA zone name
  std::int64_t week_start = 1;  // 1 Monday ... 7 Sunday; 0 also Sunday
  bool operator==(const SettingsCalendar&) const = default;
};

/// Reads a "settings" record body (JSON object text).
qim::Result<SettingsCalendar> read_settings_calendar(std::string_view body);

}  // namespace qim_app_shared::core::wellbeing
