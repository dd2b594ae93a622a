#include "core/wellbeing/zone.h"

#include <exception>

#include <date/tz.h>

namespace qim_app_shared::core::wellbeing {

const date::time_zone* find_policy_zone(std::string_view name) {
  if (name.empty() || name == "Local") return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace qim_app_shared::core::wellbeing
