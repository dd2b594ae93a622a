/*
 * Reads JSON into categories and quiet hours through tables that tie each member name to a field
 * of a local record, which is handed out only once read_record accepts the input.
 */
#include "core/wellbeing/settings_records.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

qim::Result<Category> read_category(JsonReader& r) {
  Category c;
  const MemberRule m[] = {{"uuid", Absent::Fails, Null::Fails, into(c.uuid)},
                          {"title", Absent::Fails, Null::Fails, into(c.title)},
                          {"colour", Absent::Fails, Null::Fails, into(c.colour)}};
  // read_record fills c through the rules in m, so a failure drops the whole record, whatever was
  // already read.
  if (!read_record(r, m)) return malformed();
  return c;
}

}  // namespace

qim::Result<std::vector<Category>> read_category_list(JsonReader& r) { return read_nullable_list(r, read_category); }

qim::Result<QuietHours> read_quiet_hours(JsonReader& r) {
  QuietHours q;
  const MemberRule m[] = {{"start", Absent::Fails, Null::Fails, into(q.start)},
                          {"end", Absent::Fails, Null::Fails, into(q.end)},
                          {"enabled", Absent::Fails, Null::Fails, into(q.enabled)}};
  if (!read_record(r, m)) return malformed();
  return q;
}

}  // namespace qim_app_shared::core::wellbeing
