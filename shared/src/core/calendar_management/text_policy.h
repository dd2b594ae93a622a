#pragma once
// A calendar's text policy: whether its texts may use every writing system or
// only Latin script, and whether they may hold emoji. The service keeps it as
// a small JSON text (column 14 of a calendar row) in several accepted forms;
// this system always writes one form.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/horlane/calendar.h"
#include "core/horlane/rows.h"

namespace qim_app_shared::core::calendar_management {

struct CalendarTextPolicy {
  bool allow_all_scripts = true;
  bool allow_emoji = false;
  bool operator==(const CalendarTextPolicy&) const = default;
};

/// The two switches a shortcut name stands for (trimmed, ASCII case ignored);
/// nothing for a blank or unknown name.
std::optional<CalendarTextPolicy> text_policy_shortcut(std::string_view name);
/// The policy stored in column 14 of `row`; the defaults when the column is
/// missing, blank, not JSON or says nothing.
CalendarTextPolicy parse_calendar_text_policy(const horlane::CalendarRow& row);
CalendarTextPolicy parse_calendar_text_policy(const horlane::Calendar& calendar);
/// The compact JSON this system sends: {"all_fields_policy":{"allow_emoji":..,"allowed_scripts":..}}.
std::string calendar_text_policy_json(const CalendarTextPolicy& policy);

}  // namespace qim_app_shared::core::calendar_management
