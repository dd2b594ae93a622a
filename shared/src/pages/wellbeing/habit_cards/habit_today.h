#pragma once
// A habit's "today" and the policy it is under, both taken from the
// service's clock in the model, never from the local clock. A clock of 0 or
// less has not been heard from yet: nothing has a today then.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/wellbeing/policy.h"
#include "core/wellbeing/wellbeing_cache.h"

namespace qim_app_shared::pages::wellbeing {

/// The "%Y-%m-%d" date in `zone` at the service time `server_now_ms`; none
/// for an unknown time, a zone the IANA database does not hold or a date
/// that cannot be written.
std::optional<std::string> zone_date(std::int64_t server_now_ms, std::string_view zone);

/// Whether the policy's effective date has begun in its own zone at the UTC
/// second `utc_seconds`; false for a zone that does not resolve.
bool policy_started_by(std::int64_t utc_seconds, const core::wellbeing::Policy& policy);

/// The habit's policy in force at the model's service time: among its
/// started, readable policies the latest "effective_from", the greater
/// uuid on a tie; none when no policy qualifies.
std::optional<core::wellbeing::Policy> policy_in_force(const core::wellbeing::WellbeingCache& model,
                                                       const std::string& habit_uuid);

/// Today in the zone of the policy in force; none without one.
std::optional<std::string> policy_today(const core::wellbeing::WellbeingCache& model, const std::string& habit_uuid);

/// The habit's today: in its policy's zone when it has a policy in force
/// (that zone only), else in the zone of the account's settings; empty when
/// no zone applies.
std::string habit_today(const core::wellbeing::WellbeingCache& model, const std::string& habit_uuid);

}  // namespace qim_app_shared::pages::wellbeing
