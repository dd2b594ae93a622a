/*
 * Looks up a policy's zone by name, turning "Local" away before the database is asked.
 */
#include "core/wellbeing/zone.h"

#include "core/civil_time/zone_time.h"

namespace qim_app_shared::core::wellbeing {

const date::time_zone* find_policy_zone(std::string_view name) {
  if (name == "Local") return nullptr;
  return civil_time::find_zone(name);
}

}  // namespace qim_app_shared::core::wellbeing
