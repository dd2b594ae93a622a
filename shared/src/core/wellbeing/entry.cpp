/*
 * Decodes a live log record into a typed entry by giving the shared body reader one rule per
 * member. The result is all or nothing: a single broken rule discards the partly filled entry.
 */
#include "core/wellbeing/entry.h"

#include "core/wellbeing/record_body.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<Entry> decode_entry(const Record& record) {
  Entry e;
  // "boolean" may be absent or null and "checked" may be null but not absent; every other member
  // must be there with a value. The rules write into e, so it has to be declared before them.
  const MemberRule m[] = {
      {"uuid", Absent::Fails, Null::Fails, into(e.uuid)},
      {"habit_uuid", Absent::Fails, Null::Fails, into(e.habit_uuid)},
      {"kind", Absent::Fails, Null::Fails, into(e.kind)},
      {"date", Absent::Fails, Null::Fails, into(e.date)},
      {"value", Absent::Fails, Null::Fails, into(e.value)},
      {"boolean", Absent::Default, Null::Default, into(e.boolean)},
      {"checked", Absent::Fails, Null::Default, into(e.checked)},
      {"status", Absent::Fails, Null::Fails, into(e.status)},
      {"reporting_complete", Absent::Fails, Null::Fails, into(e.reporting_complete)},
      {"note", Absent::Fails, Null::Fails, into(e.note)},
      {"occurred_at_ms", Absent::Fails, Null::Fails, into(e.occurred_at_ms)},
      {"session_uuid", Absent::Fails, Null::Fails, into(e.session_uuid)},
      {"source", Absent::Fails, Null::Fails, into(e.source)},
      {"version", Absent::Fails, Null::Fails, into(e.version)},
      {"created_at_ms", Absent::Fails, Null::Fails, into(e.created_at_ms)},
      {"updated_at_ms", Absent::Fails, Null::Fails, into(e.updated_at_ms)},
      {"deleted", Absent::Fails, Null::Fails, into(e.deleted)},
  };
  // Agreement between body and record is not tested here; retained_records compares the uuid,
  // habit and date.
  if (!read_live_body(record, m)) return malformed();
  return e;
}

}  // namespace qim_app_shared::core::wellbeing
