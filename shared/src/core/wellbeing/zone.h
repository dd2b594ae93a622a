#pragma once
// Time zones of wellbeing policies: a name must be an exact entry of the
// IANA database; "Local", which would follow the machine, is refused.

#include <string_view>

namespace date {
class time_zone;
}

namespace qim_app_shared::core::wellbeing {

/// The zone of exactly this name, or null.
const date::time_zone* find_policy_zone(std::string_view name);

}  // namespace qim_app_shared::core::wellbeing
