#pragma once
// The policy a loaded habit is under today, with "today" taken from the
// service's clock at load time in each policy's own zone, never from the
// local clock.

#include <optional>
#include <string>
#include <string_view>

#include "core/wellbeing/loaded_habit.h"

namespace qim_app_shared::core::wellbeing {

/// The "%Y-%m-%d" date in `zone` at `at`; none for a zone the IANA
/// database does not hold by exactly that name.
std::optional<std::string> date_in_zone(const UtcTime& at, std::string_view zone);

/// The "%Y-%m-%d" date of the habit's server time in `zone`; a zone the
/// loader would have refused is a broken invariant and ends the process.
std::string policy_today_in_zone(const LoadedHabit& habit, std::string_view zone);

/// The latest policy whose effective date has begun in its own zone, or the
/// oldest when none has; a habit without policies ends the process.
const LoadedPolicy& effective_policy_today(const LoadedHabit& habit);

}  // namespace qim_app_shared::core::wellbeing
