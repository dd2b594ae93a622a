/*
 * Works out progress cells by finding the policy in force on a date, decoding that habit's log
 * entries and folding them into one day outcome, which then becomes a state and a row of texts.
 * Under a quota the same fold runs over the days of the period, and the successes are counted
 * against the policy's goal. Fields read through `part`, `text` and `number` turn into null, empty
 * text or no number when absent or of another type, rather than raising an error. Nothing is kept
 * between calls, so equal inputs give equal cells.
 */
#include "testing/fake_calendar/fake_wellbeing_cells.h"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

// Answers, schedules and goals come as arrays in declaration order or as
// objects by name; the service reads both.
json part(const json& v, std::size_t index, const char* name) {
  // An index past the end, like an absent name below, yields null, which `text` and `number` then
  // read as absent.
  if (v.is_array()) return index < v.size() ? v[index] : json();
  if (v.is_object()) return v.value(name, json());
  return json();
}

std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Numbers travel as text, so a bare JSON number gives none here; neither do "8 cups" or "inf".
std::optional<double> number(const json& v) {
  const std::string t = text(v);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Whole values lose their fraction (8.0 gives "8"); others keep up to six places without trailing
// zeros, so 2.5 gives "2.5" and a third gives "0.333333".
std::string decimal(double v) {
  if (std::abs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
  char out[64];
  std::snprintf(out, sizeof out, "%.6f", v);
  std::string s = out;
  while (s.back() == '0') s.pop_back();
  // A tiny value such as 0.0000001 prints as "0.000000" and is down to "0." by now.
  if (s.back() == '.') s.pop_back();
  return s;
}

std::optional<date::sys_days> read_date(const std::string& t) {
  std::istringstream in(t);
  date::sys_days d;
  in >> date::parse("%F", d);
  // Formatting back and comparing rejects loose spellings such as "2024-1-5" and trailing text.
  // The date comparisons further down work on strings and need the padded form.
  if (in.fail() || date::format("%F", d) != t) return std::nullopt;
  return d;
}

// The local date can differ from UTC's: at 23:30 UTC on 1 May it is already 2 May in Asia/Tokyo. A
// zone that cannot be found falls back to the UTC date.
std::string today_in(const std::string& zone, std::int64_t now_ms) {
  const date::sys_time<std::chrono::milliseconds> now{std::chrono::milliseconds(now_ms)};
  try {
    const auto local = date::make_zoned(date::locate_zone(zone.empty() ? "UTC" : zone), now).get_local_time();
    return date::format("%F", date::floor<date::days>(local));
  } catch (const std::exception&) {
    return date::format("%F", date::floor<date::days>(now));
  }
}

struct Policy {
  std::string uuid;
  json body;
};

// The live policy of `habit` in force on `day`: the latest effective date on
// or before it, the greater uuid among equal dates.
std::optional<Policy> policy_on(const FakeWellbeingModel& model, const std::string& habit, const std::string& day) {
  std::optional<Policy> best;
  std::string best_from;
  for (const auto& r : model.records()) {
    if (r.kind != "policy" || r.deleted || r.parent_uuid != habit) continue;
    json body = json::parse(r.body, nullptr, false);
    if (!body.is_object()) continue;
    // Padded dates sort as plain text, so string comparison is enough. With policies from
    // 2024-01-01 and 2024-03-01, the day 2024-02-10 takes the first.
    const std::string from = body.value("effective_from", r.date);
    if (from > day) continue;
    if (!best || from > best_from || (from == best_from && r.uuid > best->uuid)) {
      best = Policy{r.uuid, std::move(body)};
      best_from = from;
    }
  }
  return best;
}

// The live entries of `habit` dated `day`, decoded.
std::vector<json> entries_on(const FakeWellbeingModel& model, const std::string& habit, const std::string& day) {
  // Keeps the model's order, which decides in day_outcome which of several entries has the last
  // word.
  std::vector<json> out;
  for (const auto& r : model.records()) {
    if (r.kind != "entry" || r.deleted || r.parent_uuid != habit || r.date != day) continue;
    json body = json::parse(r.body, nullptr, false);
    if (body.is_object()) out.push_back(std::move(body));
  }
  return out;
}

struct DayOutcome {
  std::string value;
  std::string status;  // the day entry's "failed" or "skipped", else empty
  // True once an entry holds a usable answer, a plain "no" or a zero included, which tells a
  // logged zero from an empty day.
  bool recorded = false;
  bool met = false;
  double progress = 0;
};

bool goal_met(const json& goal, double v, bool recorded, std::optional<bool> answer, std::size_t checked,
              std::size_t items) {
  const std::string comparator = text(part(goal, 0, "comparator"));
  const auto target = number(part(goal, 1, "value"));
  const auto maximum = number(part(goal, 2, "maximum"));
  if (comparator == "boolean") {
    const json expected = part(goal, 3, "expected");
    // No answer is not a "no": a goal that expects false stays unmet until the day is answered.
    return answer && *answer == (expected.is_boolean() ? expected.get<bool>() : true);
  }
  if (comparator == "checklist") return items > 0 && checked >= items;
  if (comparator == "record_only") return recorded;
  // Keeps an at_most goal from succeeding on an empty day, where `v` is 0.
  if (!recorded || !target) return false;
  if (comparator == "at_least") return v >= *target;
  if (comparator == "at_most") return v <= *target;
  if (comparator == "exactly") return v == *target;
  // Both ends count as inside; without a readable maximum the goal is not met.
  if (comparator == "between") return v >= *target && maximum && v <= *maximum;
  return false;
}

// Folds the entries in list order: a later day entry replaces the status, and also the answer or
// checked count if it carries one, while the values of day entries and observations add up. The
// answer kind then decides which of these becomes the day's value.
DayOutcome day_outcome(const json& policy, const json& goal, const std::vector<json>& entries) {
  const std::string kind = text(part(policy.value("answer", json()), 0, "kind"));
  DayOutcome out;
  double sum = 0;
  std::optional<bool> answer;
  std::size_t checked = 0;
  std::string rating, latest_observation;
  // Starts below zero so that an observation without a time, taken as 0, can still become the
  // latest.
  std::int64_t latest_at = -1;
  for (const auto& e : entries) {
    const std::string entry_kind = e.value("kind", "");
    const auto v = number(e.value("value", json()));
    if (entry_kind == "day") {
      if (e.contains("boolean") && e["boolean"].is_boolean()) answer = e["boolean"].get<bool>();
      if (e.contains("checked") && e["checked"].is_array()) checked = e["checked"].size();
      out.status = e.value("status", "");
      if (v) sum += *v, rating = decimal(*v);
      out.recorded = out.recorded || answer || checked > 0 || v;
    } else if (entry_kind == "observation" && v) {
      sum += *v;
      out.recorded = true;
      const std::int64_t at = e.value("occurred_at_ms", std::int64_t{0});
      if (at >= latest_at) latest_at = at, latest_observation = decimal(*v);
    }
  }
  double v = sum;
  if (kind == "boolean") {
    v = answer && *answer ? 1 : 0;
    out.value = decimal(v);
  } else if (kind == "rating") {
    // Ratings are not summed: the day's own rating wins over the latest observation. `v` is read
    // back from the chosen text, so the goal is judged on the value the cell shows.
    out.value = !rating.empty() ? rating : latest_observation;
    v = number(json(out.value)).value_or(0);
  } else if (kind == "checklist") {
    v = static_cast<double>(checked);
    out.value = decimal(v);
  } else {
    // The remaining kinds show the total: observations of 3 and 5 give "8".
    out.value = decimal(sum);
  }
  const std::size_t items = policy.contains("checklist") && policy["checklist"].is_array() ? policy["checklist"].size() : 0;
  out.met = goal_met(goal, v, out.recorded, answer, checked, items);
  // A yes/no answered the other way is a plain no, not a day in progress.
  if (kind == "boolean" && answer && !out.met && out.status.empty()) out.status = "failed";
  const auto target = number(part(goal, 1, "value"));
  const std::string comparator = text(part(goal, 0, "comparator"));
  // Only at_least shows partial progress: 5 towards 8 gives 0.625. Other goals go straight from 0
  // to 1.
  out.progress = out.met ? 1 : (comparator == "at_least" && target && *target > 0 ? std::clamp(v / *target, 0.0, 1.0) : 0);
  return out;
}

// The first and last day of the quota period holding `day`.
std::optional<std::pair<date::sys_days, date::sys_days>> quota_period(const json& schedule, date::sys_days day) {
  const std::string period = text(part(schedule, 8, "period"));
  if (period == "week") {
    const json start = part(schedule, 10, "week_start");
    const unsigned week_start = start.is_number_integer() && start.get<int>() >= 1 && start.get<int>() <= 7
                                    ? start.get<unsigned>()
                                    : 1;
    const unsigned weekday = date::weekday(day).iso_encoding();
    // Adding 7 first keeps the unsigned difference from wrapping. For a Wednesday (3) in weeks
    // that start on Sunday (7), (3 + 7 - 7) % 7 steps back 3 days.
    const date::sys_days first = day - date::days((weekday + 7 - week_start) % 7);
    return std::pair{first, first + date::days(6)};
  }
  const date::year_month_day ymd(day);
  if (period == "month") {
    return std::pair{date::sys_days(ymd.year() / ymd.month() / 1), date::sys_days(ymd.year() / ymd.month() / date::last)};
  }
  if (period == "year") {
    return std::pair{date::sys_days(ymd.year() / date::January / 1), date::sys_days(ymd.year() / date::December / 31)};
  }
  // For an unknown period the caller returns the day cell alone.
  return std::nullopt;
}

FakeTexts cell_row(const std::string& habit, const std::string& day, const std::string& first, const std::string& last,
                   const std::string& state, const std::string& value, const json& goal, const json& answer,
                   double progress, const std::string& policy_uuid) {
  // The position of a text is its only label, so a change of order here must be matched wherever
  // such rows are built, as in the demo seeding.
  return {habit, day, first, last, state, value, goal.dump(), text(part(answer, 1, "unit")),
          text(part(answer, 2, "currency")), "0", decimal(progress), "1", policy_uuid, "0", "",
          text(part(answer, 0, "kind"))};
}

}  // namespace

std::optional<FakeCells> fake_cells_for(const FakeWellbeingModel& model, const std::string& habit,
                                        const std::string& day, std::int64_t now_ms) {
  const auto when = read_date(day);
  const auto policy = policy_on(model, habit, day);
  if (!when || !policy) return std::nullopt;
  const json& p = policy->body;
  const json answer = p.value("answer", json());
  const json schedule = p.value("schedule", json());
  const json goal = p.value("goal", json());
  const bool quota = text(part(schedule, 0, "mode")) == "quota";
  const json day_goal = quota && p.contains("day_goal") && !p["day_goal"].is_null() ? p["day_goal"] : goal;
  const std::string today = today_in(p.value("time_zone", "UTC"), now_ms);
  const std::string policy_state = p.value("state", "active");

  // A day short of its goal stays open (or partly done) until it is over.
  auto state_of = [&](const DayOutcome& o, const std::string& d) -> std::string {
    // The order of the tests is the precedence: the policy's own state beats an entry's status,
    // which beats a met goal. The date matters only for an unmet day, so a goal met ahead of time
    // is already a success.
    if (policy_state == "paused" || policy_state == "archived") return policy_state;
    if (o.status == "skipped" || o.status == "failed") return o.status;
    if (o.met) return "success";
    if (d > today) return "future";
    if (d == today) return o.recorded ? "partial" : "open";
    return "failed";
  };

  const DayOutcome outcome = day_outcome(p, day_goal, entries_on(model, habit, day));
  const auto period = quota ? quota_period(schedule, *when) : std::nullopt;
  const std::string first = period ? date::format("%F", period->first) : day;
  const std::string last = period ? date::format("%F", period->second) : day;
  FakeCells cells;
  // Under a quota the day's row still carries the first and last day of its whole period.
  cells.day = cell_row(habit, day, first, last, state_of(outcome, day), outcome.value, day_goal, answer,
                       outcome.progress, policy->uuid);
  if (!period) return cells;

  // The period counts its successful days against the policy's goal; its own
  // entry may skip or fail it as a whole.
  int successes = 0;
  // The whole period is judged by the policy in force on the date asked for, including days on
  // which another policy applied.
  for (date::sys_days d = period->first; d <= period->second; d += date::days(1)) {
    successes += day_outcome(p, day_goal, entries_on(model, habit, date::format("%F", d))).met;
  }
  std::string period_status;
  // The period's own entry is looked for only on the period's first day.
  for (const auto& e : entries_on(model, habit, first)) {
    if (e.value("kind", "") == "period") period_status = e.value("status", "");
  }
  // A goal without a readable number asks for one successful day.
  const double needed = number(part(goal, 1, "value")).value_or(1);
  std::string state;
  if (policy_state == "paused" || policy_state == "archived") {
    state = policy_state;
  } else if (period_status == "skipped" || period_status == "failed") {
    state = period_status;
  } else if (successes >= needed) {
    state = "success";
  } else if (first > today) {
    state = "future";
  } else if (last < today) {
    state = "failed";
  } else {
    state = successes > 0 ? "partial" : "open";
  }
  // Three successes of five needed give 0.6, and a surplus is capped at 1. Zero or less needed
  // counts as complete, which also avoids dividing by zero.
  const double progress = needed > 0 ? std::clamp(successes / needed, 0.0, 1.0) : 1.0;
  // Filed under the first day, whichever date of the period was asked for. Its value is the count
  // of successes and its goal the policy's, not the day goal.
  cells.period = cell_row(habit, first, first, last, state, std::to_string(successes), goal, answer, progress,
                          policy->uuid);
  return cells;
}

}  // namespace tavik::testing
