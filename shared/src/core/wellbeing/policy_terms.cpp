/*
 * Decodes the measuring terms of a policy, its answer, schedule and goal, from JSON at the
 * reader's position. Each decoder fills a local value through a table of member rules and returns
 * it only if read_record accepts the whole object. Every member listed here must be present,
 * including those that do not apply to the kind or mode at hand; null is accepted just for lists.
 * Values are not checked against each other, so code using a schedule must check its mode, period
 * and ranges itself.
 */
#include "core/wellbeing/policy_terms.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Element reader for decode_ordinal_weekdays; both numbers are required and neither is
// range-checked.
qim::Result<OrdinalWeekday> read_ordinal_weekday(JsonReader& r) {
  OrdinalWeekday o;
  const MemberRule m[] = {{"ordinal", Absent::Fails, Null::Fails, into(o.ordinal)},
                          {"weekday", Absent::Fails, Null::Fails, into(o.weekday)}};
  if (!read_record(r, m)) return malformed();
  return o;
}

}  // namespace

// labels is the one member that may be null, which leaves the vector empty. The decimal texts stay
// strings, so no precision is lost here.
qim::Result<Answer> decode_answer(JsonReader& r) {
  Answer a;
  const MemberRule m[] = {{"kind", Absent::Fails, Null::Fails, into(a.kind)},
                          {"unit", Absent::Fails, Null::Fails, into(a.unit)},
                          {"currency", Absent::Fails, Null::Fails, into(a.currency)},
                          {"minimum", Absent::Fails, Null::Fails, into(a.minimum)},
                          {"maximum", Absent::Fails, Null::Fails, into(a.maximum)},
                          {"step", Absent::Fails, Null::Fails, into(a.step)},
                          {"labels", Absent::Fails, Null::Default, into(a.labels)}};
  if (!read_record(r, m)) return malformed();
  return a;
}

// One element that read_ordinal_weekday rejects is reported as a failure to the list reader.
qim::Result<std::vector<OrdinalWeekday>> decode_ordinal_weekdays(JsonReader& r) {
  return read_nullable_list(r, read_ordinal_weekday);
}

// The three day lists may be null and then stay empty. week_start is taken as sent, so
// quota_period_of tests for 1 to 7 before using it.
qim::Result<Schedule> decode_schedule(JsonReader& r) {
  Schedule s;
  const MemberRule m[] = {
      {"mode", Absent::Fails, Null::Fails, into(s.mode)},
      {"frequency", Absent::Fails, Null::Fails, into(s.frequency)},
      {"interval", Absent::Fails, Null::Fails, into(s.interval)},
      {"weekdays", Absent::Fails, Null::Default, into(s.weekdays)},
      {"month_days", Absent::Fails, Null::Default, into(s.month_days)},
      {"ordinal_weekdays", Absent::Fails, Null::Default, into_one(s.ordinal_weekdays, decode_ordinal_weekdays)},
      {"year_month", Absent::Fails, Null::Fails, into(s.year_month)},
      {"year_day", Absent::Fails, Null::Fails, into(s.year_day)},
      {"period", Absent::Fails, Null::Fails, into(s.period)},
      {"metric", Absent::Fails, Null::Fails, into(s.metric)},
      {"week_start", Absent::Fails, Null::Fails, into(s.week_start)},
  };
  if (!read_record(r, m)) return malformed();
  return s;
}

// Serves both the required goal and the optional day_goal of a policy, so a change to these rules
// affects both.
qim::Result<Goal> decode_goal(JsonReader& r) {
  Goal g;
  const MemberRule m[] = {{"comparator", Absent::Fails, Null::Fails, into(g.comparator)},
                          {"value", Absent::Fails, Null::Fails, into(g.value)},
                          {"maximum", Absent::Fails, Null::Fails, into(g.maximum)},
                          {"expected", Absent::Fails, Null::Fails, into(g.expected)}};
  if (!read_record(r, m)) return malformed();
  return g;
}

}  // namespace qim_app_shared::core::wellbeing
