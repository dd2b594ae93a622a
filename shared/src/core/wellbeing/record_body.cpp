/*
 * Refuses a deleted record before touching its body, then reads the whole body through the given
 * member table.
 */
#include "core/wellbeing/record_body.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<void> read_live_body(const Record& record, std::span<const MemberRule> members) {
  if (record.deleted) return malformed();
  return read_whole(record.body, [&](JsonReader& r) { return read_record(r, members); });
}

}  // namespace qim_app_shared::core::wellbeing
