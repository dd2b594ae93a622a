/*
 * Reads the marker that reconcile_reflections checks against its query. Only presence and type are
 * settled here; whether the date is canonical or the version positive is left to that caller.
 */
#include "core/wellbeing/section_records.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<ReflectionMarker> read_reflection_marker(JsonReader& r) {
  ReflectionMarker m;
  // The rules stand in the order the struct declares its members, which the array form relies on.
  const MemberRule members[] = {{"date", Absent::Fails, Null::Fails, into(m.date)},
                                {"complete", Absent::Fails, Null::Fails, into(m.complete)},
                                {"version", Absent::Fails, Null::Fails, into(m.version)},
                                {"revision", Absent::Fails, Null::Fails, into(m.revision)}};
  if (!read_record(r, members)) return malformed();
  return m;
}

}  // namespace qim_app_shared::core::wellbeing
