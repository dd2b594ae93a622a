/*
 * Turns the JSON of a policy into a Policy value by running tables of member rules that write
 * straight into a local object. The policy table passes nested members on to other decoders: the
 * terms (answer, schedule, goals) to those declared in policy_terms.h, the checklist, reminders
 * and end condition to the ones here. A failure in a nested decoder fails the whole policy with
 * the same malformed() result, so callers get either a complete value or an error.
 */
#include "core/wellbeing/policy.h"

#include "core/wellbeing/record_body.h"

namespace qim_app_shared::core::wellbeing {
namespace {

qim::Result<ChecklistItem> read_checklist_item(JsonReader& r) {
  ChecklistItem c;
  const MemberRule m[] = {{"uuid", Absent::Fails, Null::Fails, into(c.uuid)},
                          {"title", Absent::Fails, Null::Fails, into(c.title)},
                          {"required", Absent::Fails, Null::Fails, into(c.required)}};
  if (!read_record(r, m)) return malformed();
  return c;
}

}  // namespace

qim::Result<std::vector<ChecklistItem>> decode_checklist(JsonReader& r) {
  return read_nullable_list(r, read_checklist_item);
}

qim::Result<std::vector<Reminder>> decode_reminder_list(JsonReader& r) { return read_nullable_list(r, read_reminder); }

qim::Result<EndCondition> decode_end_condition(JsonReader& r) {
  EndCondition e;
  const MemberRule m[] = {{"kind", Absent::Fails, Null::Fails, into(e.kind)},
                          {"date", Absent::Fails, Null::Fails, into(e.date)},
                          {"value", Absent::Fails, Null::Fails, into(e.value)}};
  if (!read_record(r, m)) return malformed();
  return e;
}

qim::Result<Policy> decode_habit_policy_text(JsonReader& reader) {
  Policy p;
  // Three members bend the strict rule. day_goal may be missing or null, which leaves the optional
  // empty; checklist and reminders must be present but may be null; interrupted_on_start may be
  // missing, which keeps false, but may not be null.
  const MemberRule m[] = {
      {"uuid", Absent::Fails, Null::Fails, into(p.uuid)},
      {"habit_uuid", Absent::Fails, Null::Fails, into(p.habit_uuid)},
      {"effective_from", Absent::Fails, Null::Fails, into(p.effective_from)},
      {"time_zone", Absent::Fails, Null::Fails, into(p.time_zone)},
      {"state", Absent::Fails, Null::Fails, into(p.state)},
      {"answer", Absent::Fails, Null::Fails, into_one(p.answer, decode_answer)},
      {"schedule", Absent::Fails, Null::Fails, into_one(p.schedule, decode_schedule)},
      {"goal", Absent::Fails, Null::Fails, into_one(p.goal, decode_goal)},
      {"day_goal", Absent::Default, Null::Default, into_one(p.day_goal, decode_goal)},
      {"checklist", Absent::Fails, Null::Default, into_one(p.checklist, decode_checklist)},
      {"reminders", Absent::Fails, Null::Default, into_one(p.reminders, decode_reminder_list)},
      {"end", Absent::Fails, Null::Fails, into_one(p.end, decode_end_condition)},
      {"version", Absent::Fails, Null::Fails, into(p.version)},
      {"interrupted_on_start", Absent::Default, Null::Fails, into(p.interrupted_on_start)},
  };
  // The rules write into p as they go, so after a failure p may be half filled and is dropped.
  if (!read_record(reader, m)) return malformed();
  return p;
}

// Goes through read_live_value, so a deleted record fails before its body is looked at.
qim::Result<Policy> decode_habit_policy(const Record& record) { return read_live_value(record, decode_habit_policy_text); }

}  // namespace qim_app_shared::core::wellbeing
