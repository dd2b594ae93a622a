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
  JsonReader probe(body);
  auto kind = probe.peek();
  if (!kind || *kind != JsonReader::Kind::Object) return malformed();
  if (!read_whole(body, [&](JsonReader& r) { return read_record(r, m); })) return malformed();
  return b;
}

}  // namespace qim_app_shared::core::wellbeing
