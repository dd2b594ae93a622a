/*
 * Builds the JSON payloads that create, patch and delete a habit. Small writers turn each nested
 * part into JSON text, write_policy_json assembles them, and the request functions put the results
 * under their keys and pass the map to new_wellbeing_mutation with the matching operation. Text
 * that is already JSON is added with emplace, while plain values go through the json_map_insert
 * functions; mixing the two up would give a quoted object or a bare string.
 */
#include "core/wellbeing/habit_writes.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace cw = ::qim_app_shared::core::wellbeing;
using cw::JsonMap;
using cw::json_map_insert_bool;
using cw::json_map_insert_i64;
using cw::json_map_insert_str;

// Gives the array as JSON text, ready to be emplaced under a key.
std::string string_array(const std::vector<std::string>& items) {
  std::string out;
  core::kd_sockets::append_json_string_list(out, items);
  return out;
}

std::string answer_json(const cw::Answer& a) {
  JsonMap m;
  json_map_insert_str(m, "kind", a.kind);
  json_map_insert_str(m, "unit", a.unit);
  json_map_insert_str(m, "currency", a.currency);
  json_map_insert_str(m, "minimum", a.minimum);
  json_map_insert_str(m, "maximum", a.maximum);
  json_map_insert_str(m, "step", a.step);
  // The labels are the one list among the answer's members; the limits and the step stay strings,
  // so no digits are lost to a floating-point conversion.
  m.emplace("labels", string_array(a.labels));
  return cw::json_map_text(m);
}

// Writes every member whatever the mode, so fields a mode has no use for go out with the values
// they hold. The order of the calls does not set the order of the output: keys are sorted by
// bytes, so "frequency" comes first and "week_start" precedes "weekdays", as the underscore sorts
// before "d".
std::string schedule_json(const cw::Schedule& s) {
  JsonMap m;
  json_map_insert_str(m, "mode", s.mode);
  json_map_insert_str(m, "frequency", s.frequency);
  json_map_insert_i64(m, "interval", s.interval);
  m.emplace("weekdays", cw::json_integer_array(s.weekdays));
  m.emplace("month_days", cw::json_integer_array(s.month_days));
  // Each pair becomes an object of its own: ordinal 2 with weekday 1 gives
  // {"ordinal":2,"weekday":1}.
  m.emplace("ordinal_weekdays", cw::json_array(s.ordinal_weekdays, [](const cw::OrdinalWeekday& o) {
              JsonMap w;
              json_map_insert_i64(w, "ordinal", o.ordinal);
              json_map_insert_i64(w, "weekday", o.weekday);
              return cw::json_map_text(w);
            }));
  json_map_insert_i64(m, "year_month", s.year_month);
  json_map_insert_i64(m, "year_day", s.year_day);
  json_map_insert_str(m, "period", s.period);
  json_map_insert_str(m, "metric", s.metric);
  json_map_insert_i64(m, "week_start", s.week_start);
  return cw::json_map_text(m);
}

// Has the shape json_array expects of an element writer, so write_policy_json can pass it by name.
std::string checklist_item_json(const cw::ChecklistItem& c) {
  JsonMap m;
  json_map_insert_str(m, "uuid", c.uuid);
  json_map_insert_str(m, "title", c.title);
  json_map_insert_bool(m, "required", c.required);
  return cw::json_map_text(m);
}

// All three members are written for every kind, including a date or value that is empty.
std::string end_json(const cw::EndCondition& e) {
  JsonMap m;
  json_map_insert_str(m, "kind", e.kind);
  json_map_insert_str(m, "date", e.date);
  json_map_insert_str(m, "value", e.value);
  return cw::json_map_text(m);
}

}  // namespace

// Writes the full habit, empty texts and lists included. It is used for creation; a patch builds
// its own smaller set of members instead.
std::string write_habit_json(const cw::Habit& h) {
  JsonMap m;
  json_map_insert_str(m, "uuid", h.uuid);
  json_map_insert_str(m, "title", h.title);
  json_map_insert_str(m, "question", h.question);
  json_map_insert_str(m, "description", h.description);
  json_map_insert_str(m, "colour", h.colour);
  json_map_insert_str(m, "colour2", h.colour2);
  json_map_insert_str(m, "colour3", h.colour3);
  json_map_insert_str(m, "icon", h.icon);
  m.emplace("categories", string_array(h.categories));
  m.emplace("tags", string_array(h.tags));
  json_map_insert_i64(m, "order", h.order);
  json_map_insert_str(m, "time_of_day", h.time_of_day);
  json_map_insert_str(m, "start_date", h.start_date);
  json_map_insert_i64(m, "version", h.version);
  json_map_insert_i64(m, "created_at_ms", h.created_at_ms);
  json_map_insert_i64(m, "updated_at_ms", h.updated_at_ms);
  json_map_insert_bool(m, "deleted", h.deleted);
  return cw::json_map_text(m);
}

// Serves both the policy's goal and its optional day goal, which keeps the two in one form.
std::string write_goal_json(const cw::Goal& g) {
  JsonMap m;
  json_map_insert_str(m, "comparator", g.comparator);
  json_map_insert_str(m, "value", g.value);
  json_map_insert_str(m, "maximum", g.maximum);
  json_map_insert_bool(m, "expected", g.expected);
  return cw::json_map_text(m);
}

std::string write_policy_json(const cw::Policy& p) {
  JsonMap m;
  json_map_insert_str(m, "uuid", p.uuid);
  json_map_insert_str(m, "habit_uuid", p.habit_uuid);
  json_map_insert_str(m, "effective_from", p.effective_from);
  json_map_insert_str(m, "time_zone", p.time_zone);
  json_map_insert_str(m, "state", p.state);
  m.emplace("answer", answer_json(p.answer));
  m.emplace("schedule", schedule_json(p.schedule));
  m.emplace("goal", write_goal_json(p.goal));
  // A missing day goal leaves the key out; a goal object with empty members would be a different
  // statement.
  if (p.day_goal) m.emplace("day_goal", write_goal_json(*p.day_goal));
  m.emplace("checklist", cw::json_array(p.checklist, checklist_item_json));
  // Reminders have a writer of their own outside this group, handed over by name like the
  // checklist's.
  m.emplace("reminders", cw::json_array(p.reminders, cw::write_reminder_json));
  m.emplace("end", end_json(p.end));
  json_map_insert_i64(m, "version", p.version);
  // Written only as true; false is expressed by the key's absence.
  if (p.interrupted_on_start) json_map_insert_bool(m, "interrupted_on_start", true);
  return cw::json_map_text(m);
}

qim::Result<WellbeingRequest> habit_create_request(const std::string& generation, const Habit& habit,
                                                   const Policy& policy) {
  JsonMap body;
  // Both objects are written as the caller filled them, and no expected version or revision goes
  // along, unlike in the patch and the delete.
  body.emplace("habit", write_habit_json(habit));
  body.emplace("policy", write_policy_json(policy));
  return new_wellbeing_mutation(WellbeingOperation::CreateHabit, generation, body);
}

qim::Result<WellbeingRequest> habit_write_request(const HabitPatch& patch, const std::string& generation) {
  JsonMap m;
  json_map_insert_i64(m, "expected_version", patch.expected_version);
  json_map_insert_str(m, "expected_revision", patch.expected_revision);
  json_map_insert_str(m, "habit_uuid", patch.habit_uuid);
  // An unset member and an empty one differ: without a question the key is left out, while a
  // question set to "" is sent as an empty text. In the same way, tags set to an empty list are
  // sent as a list.
  if (patch.title) json_map_insert_str(m, "title", *patch.title);
  if (patch.question) json_map_insert_str(m, "question", *patch.question);
  if (patch.colour) json_map_insert_str(m, "colour", *patch.colour);
  if (patch.colour2) json_map_insert_str(m, "colour2", *patch.colour2);
  if (patch.colour3) json_map_insert_str(m, "colour3", *patch.colour3);
  if (patch.tags) m.emplace("tags", string_array(*patch.tags));
  // The two policy_expected members are sent in either case. Without a policy they are 0 and
  // empty, the same pair a policy new from its date carries, so only the presence of "policy"
  // tells the two cases apart.
  if (patch.policy) {
    m.emplace("policy", write_policy_json(patch.policy->policy));
    json_map_insert_i64(m, "policy_expected_version", patch.policy->expected_version);
    json_map_insert_str(m, "policy_expected_revision", patch.policy->expected_revision);
  } else {
    json_map_insert_i64(m, "policy_expected_version", 0);
    json_map_insert_str(m, "policy_expected_revision", "");
  }
  return new_wellbeing_mutation(WellbeingOperation::PatchHabit, generation, m);
}

qim::Result<WellbeingRequest> habit_write_request(const HabitDelete& remove, const std::string& generation) {
  JsonMap m;
  // A delete carries no habit content, only the uuid and the version and revision it is made
  // against.
  json_map_insert_str(m, "habit_uuid", remove.habit_uuid);
  json_map_insert_i64(m, "expected_version", remove.expected_version);
  json_map_insert_str(m, "expected_revision", remove.expected_revision);
  return new_wellbeing_mutation(WellbeingOperation::DeleteHabit, generation, m);
}

}  // namespace qim_app_shared::core::wellbeing
