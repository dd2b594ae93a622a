/*
 * Reads the time zone and week start from a settings body; both must be present and not null,
 * otherwise the result is malformed() rather than a default calendar.
 */
#include "core/wellbeing/settings_calendar.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<SettingsCalendar> read_settings_calendar(std::string_view body) {
  SettingsCalendar s;
  const MemberRule m[] = {
      {"time_zone", Absent::Fails, Null::Fails, into(s.time_zone)},
      {"week_start", Absent::Fails, Null::Fails, into(s.week_start)},
  };
  if (!read_whole_object(body, m)) return malformed();
  return s;
}

}  // namespace qim_app_shared::core::wellbeing
