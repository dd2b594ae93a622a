/*
 * Converts a Reminder from and to JSON, with the weekday list also readable by itself. Reading is
 * strict except that weekdays may be null.
 */
#include "core/wellbeing/reminder.h"

#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<std::vector<std::int64_t>> read_weekday_list(JsonReader& r) {
  return read_nullable_list(r, read_i64);
}

qim::Result<Reminder> read_reminder(JsonReader& r) {
  Reminder x;
  // A null weekdays leaves the list empty, but leaving the member out fails.
  const MemberRule m[] = {{"uuid", Absent::Fails, Null::Fails, into(x.uuid)},
                          {"time", Absent::Fails, Null::Fails, into(x.time)},
                          {"weekdays", Absent::Fails, Null::Default, into(x.weekdays)},
                          {"enabled", Absent::Fails, Null::Fails, into(x.enabled)}};
  if (!read_record(r, m)) return malformed();
  return x;
}

std::string write_reminder_json(const Reminder& r) {
  JsonMap m;
  json_map_insert_bool(m, "enabled", r.enabled);
  json_map_insert_str(m, "time", r.time);
  json_map_insert_str(m, "uuid", r.uuid);
  // An empty list is written as [], not null, so a reminder read with null weekdays is written
  // back differently.
  m.emplace("weekdays", json_integer_array(r.weekdays));
  return json_map_text(m);
}

}  // namespace qim_app_shared::core::wellbeing
