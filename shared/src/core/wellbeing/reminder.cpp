#include "core/wellbeing/reminder.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<std::vector<std::int64_t>> read_weekday_list(JsonReader& r) {
  return read_nullable_list(r, read_i64);
}

qim::Result<Reminder> read_reminder(JsonReader& r) {
  Reminder x;
  const MemberRule m[] = {{"uuid", Absent::Fails, Null::Fails, into(x.uuid)},
                          {"time", Absent::Fails, Null::Fails, into(x.time)},
                          {"weekdays", Absent::Fails, Null::Default, into(x.weekdays)},
                          {"enabled", Absent::Fails, Null::Fails, into(x.enabled)}};
  if (!read_record(r, m)) return malformed();
  return x;
}

}  // namespace qim_app_shared::core::wellbeing
