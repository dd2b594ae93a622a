#pragma once
// The checks of an edited event's repeat end and reminder list, each with
// the sentence the user reads when the editor's payload cannot be sent.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace qim_app_shared::external_calendars::event_payload {

using LocalEnd = std::chrono::local_time<std::chrono::seconds>;
using RepeatEndInstant = std::chrono::sys_time<std::chrono::seconds>;

/// "Repeat end time is invalid" when the local end could not be formed.
qim::Result<LocalEnd> require_repeat_end(std::optional<LocalEnd> end);
/// "Repeat end time does not exist" when the local end fell into a gap.
qim::Result<RepeatEndInstant> require_existing_repeat_end(std::optional<RepeatEndInstant> end);
/// "Google reminder list is invalid" when the payload held no list of 1 to 5.
qim::Result<nlohmann::json> require_reminder_list(std::optional<nlohmann::json> list);
/// Every entry an integer from 0 to 40,320 (four weeks), in order; else
/// "Google reminder time is invalid".
qim::Result<std::vector<std::int64_t>> reminder_minutes(const nlohmann::json& list);
/// {"method": "popup", "minutes": n} for each count, in order.
std::vector<nlohmann::json> reminder_overrides(const std::vector<std::int64_t>& minutes);

}  // namespace qim_app_shared::external_calendars::event_payload
