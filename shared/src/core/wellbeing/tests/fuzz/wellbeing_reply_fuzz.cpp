// Wellbeing-service replies: the envelope, then its member texts through
// each strict reader, and a record body read as every kind of record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/wellbeing/entry.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/habit_detail_data.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/reflection_body.h"
#include "core/wellbeing/response_records.h"
#include "core/wellbeing/timer.h"

namespace wb = qim_app_shared::core::wellbeing;

namespace {

// Results are thrown away: a refusal is a normal outcome, and a run only fails if a reader crashes
// or trips a check.
void read_text(std::string_view text) {
  (void)wb::decode_habit_detail(text);
  (void)wb::decode_response_meta(text);
  (void)wb::decode_conflicts(text);
  (void)wb::decode_object_refs(text);
  (void)wb::decode_invalidation(text);
  (void)wb::read_reflection_body(text);
  // The fields around the body are fixed and well formed, so the body is what varies with the
  // input.
  wb::Record record;
  record.uuid = "00000000-0000-4000-8000-000000000001";
  record.version = 1;
  record.date = "2025-03-30";
  record.body = std::string(text);
  for (const char* kind : {"habit", "habit_policy", "entry", "timer"}) {
    // Each decoder also meets the three kinds that are not its own, which makes 16 decodes for
    // each text.
    record.kind = kind;
    (void)wb::decode_habit(record);
    (void)wb::decode_habit_policy(record);
    (void)wb::decode_entry(record);
    (void)wb::decode_timer(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(bytes);
  // Bytes that form no envelope still go to the text readers, so an input can reach them without
  // first being a valid reply.
  if (!reply) {
    read_text(bytes);
    return 0;
  }
  (void)wb::handle_wellbeing_response(*reply);
  for (const auto& text : reply->p3) read_text(text);
  for (const auto& row : reply->p4) (void)wb::decode_cell_row(row);
  return 0;
}
