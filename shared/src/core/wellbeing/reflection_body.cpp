/*
 * Fills a local ReflectionBody through a table of member rules and returns it only when the whole
 * body was read; a null or missing member gives malformed() instead.
 */
#include "core/wellbeing/reflection_body.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<ReflectionBody> read_reflection_body(std::string_view body) {
  ReflectionBody b;
  const MemberRule m[] = {
      {"uuid", Absent::Fails, Null::Fails, into(b.uuid)},
      {"date", Absent::Fails, Null::Fails, into(b.date)},
      {"complete", Absent::Fails, Null::Fails, into(b.complete)},
  };
  if (!read_whole_object(body, m)) return malformed();
  return b;
}

}  // namespace qim_app_shared::core::wellbeing
