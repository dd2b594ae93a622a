/*
 * Decodes a timer record's body through tables that tie each member to a field and say what
 * absence or null means. Segments are read by their own table, called from the timer's. Values are
 * checked for type here, not for whether they make sense together.
 */
#include "core/wellbeing/timer.h"

#include "core/wellbeing/record_body.h"

namespace qim_app_shared::core::wellbeing {
namespace {

qim::Result<TimerSegment> read_segment(JsonReader& reader) {
  TimerSegment s;
  // The order matters: the pair form [start, end] is matched by position.
  const MemberRule m[] = {
      {"start_ms", Absent::Fails, Null::Fails, into(s.start_ms)},
      {"end_ms", Absent::Fails, Null::Fails, into(s.end_ms)},
  };
  if (!read_record(reader, m)) return malformed();
  return s;
}

}  // namespace

qim::Result<std::vector<TimerSegment>> decode_timer_segments(kd_sockets::JsonReader& reader) {
  return read_nullable_list(reader, &read_segment);
}

qim::Result<Timer> decode_timer(const Record& record) {
  Timer t;
  // Keep the twelve entries in this order, since an array body has no names to match. Each member
  // must be present, and segments alone may be null.
  const MemberRule m[] = {
      {"uuid", Absent::Fails, Null::Fails, into(t.uuid)},
      {"habit_uuid", Absent::Fails, Null::Fails, into(t.habit_uuid)},
      {"policy_uuid", Absent::Fails, Null::Fails, into(t.policy_uuid)},
      {"time_zone", Absent::Fails, Null::Fails, into(t.time_zone)},
      {"state", Absent::Fails, Null::Fails, into(t.state)},
      {"mode", Absent::Fails, Null::Fails, into(t.mode)},
      {"target_ms", Absent::Fails, Null::Fails, into(t.target_ms)},
      {"running_since_ms", Absent::Fails, Null::Fails, into(t.running_since_ms)},
      // Null leaves the list empty.
      {"segments", Absent::Fails, Null::Default,
       into_one<std::vector<TimerSegment>>(t.segments, &decode_timer_segments)},
      {"started_at_ms", Absent::Fails, Null::Fails, into(t.started_at_ms)},
      {"finished_at_ms", Absent::Fails, Null::Fails, into(t.finished_at_ms)},
      {"version", Absent::Fails, Null::Fails, into(t.version)},
  };
  // On failure the partly filled timer is dropped, so callers get a whole one or an error.
  if (!read_live_body(record, m)) return malformed();
  return t;
}

}  // namespace qim_app_shared::core::wellbeing
