/*
 * Joins owner, kind, habit and date into one name and hashes it, without state or randomness, so
 * equal parts give equal identifiers and a difference in letter case gives another.
 */
#include "core/wellbeing/entry_id.h"

#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::wellbeing {

std::string derive_entry_uuid(std::string_view owner, std::string_view kind, std::string_view habit_uuid,
                              std::string_view date) {
  std::string name = "tavik/wellbeing/";
  for (std::string_view part : {owner, std::string_view("/"), kind, std::string_view("/"), habit_uuid,
                                std::string_view("/"), date}) {
    name.append(part);
  }
  return kd_sockets::uuid_v5_url(name);
}

}  // namespace qim_app_shared::core::wellbeing
