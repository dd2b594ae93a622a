/*
 * Answers two questions about a habit on a chosen day: which policy governs it, and which week,
 * month or year its quota counts over. The policy lookup filters and decodes the raw records
 * first, then searches the decoded list, falling back to the earliest policy if the caller allows
 * it. The period functions work on calendar days and turn the result back into text, giving
 * nothing for a date that is not in canonical form.
 */
#include "core/wellbeing/policy_on_date.h"

#include <chrono>
#include <vector>

#include "base/ymd_date.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Formatting the parsed day must reproduce the input exactly, so a text that parses but is spelled
// differently is refused.
std::optional<year_month_day> canonical_day(std::string_view text) {
  auto day = qim::parse_ymd(text);
  if (!day || qim::format_ymd(*day) != text) return std::nullopt;
  return day;
}

std::optional<std::string> written(const year_month_day& day) {
  if (!day.ok()) return std::nullopt;
  return qim::format_ymd(day);
}

// a comes later in the order of force: effective date, then uuid.
bool supersedes(const Policy& a, const Policy& b) {
  if (a.effective_from != b.effective_from) return a.effective_from > b.effective_from;
  // With >= an equal pair counts as superseding, so the record met later replaces the earlier one.
  return a.uuid >= b.uuid;
}

}  // namespace

tl::expected<Policy, std::string> policy_in_force_on(std::span<const Record> records, std::string_view habit_uuid,
                                                     std::string_view date, BeforeFirstPolicy before_first) {
  std::vector<Policy> policies;
  for (const auto& r : records) {
    if (r.kind != "policy" || r.deleted || r.parent_uuid != habit_uuid) continue;
    auto policy = decode_habit_policy(r);
    // One bad policy among the habit's live records fails the whole lookup, even if its date would
    // not have been chosen. The checks tie the body to its record by both habit and policy uuid.
    if (!policy || policy->habit_uuid != habit_uuid || policy->uuid != r.uuid) {
      return tl::unexpected(std::string(kUnusableReplyCode));
    }
    policies.push_back(std::move(*policy));
  }
  if (policies.empty()) return tl::unexpected(std::string("219900"));
  // Points into policies, which no longer grows from here on, so the pointer stays valid until the
  // result is copied out.
  const Policy* in_force = nullptr;
  for (const auto& p : policies) {
    // Of two equal pairs the later one in the list wins, hence >=.
    if (p.effective_from <= date && (!in_force || supersedes(p, *in_force))) in_force = &p;
  }
  if (in_force) return *in_force;
  if (before_first == BeforeFirstPolicy::Refuse) return tl::unexpected(std::string("219900"));
  const Policy* earliest = nullptr;
  for (const auto& p : policies) {
    // Policies that start on the same earliest day are settled by the greater uuid.
    if (!earliest || p.effective_from < earliest->effective_from ||
        (p.effective_from == earliest->effective_from && p.uuid > earliest->uuid)) {
      earliest = &p;
    }
  }
  return *earliest;
}

std::optional<DateSpan> quota_period_of(const Policy& policy, std::string_view date) {
  const Schedule& s = policy.schedule;
  if (s.mode != "quota") return std::nullopt;
  auto day = canonical_day(date);
  if (!day) return std::nullopt;
  std::optional<year_month_day> first;
  std::optional<year_month_day> after;
  if (s.period == "week") {
    // Keeps the subtraction below within the range where adding 7 makes it non-negative.
    if (s.week_start < 1 || s.week_start > 7) return std::nullopt;
    const sys_days at{*day};
    const auto weekday = static_cast<std::int64_t>(std::chrono::weekday{at}.iso_encoding());
    // Steps back to the latest week start on or before the day. For a Wednesday (3) with weeks
    // starting on Sunday (7), (3 - 7 + 7) % 7 = 3 days back; with Monday (1) it is 2.
    const sys_days start = at - std::chrono::days{(weekday - s.week_start + 7) % 7};
    first = year_month_day{start};
    after = year_month_day{start + std::chrono::days{7}};
  } else if (s.period == "month") {
    first = year_month_day{day->year(), day->month(), std::chrono::day{1}};
    // Starting from day 1 means the sum is a date that exists in every month, and December rolls
    // over into January of the next year.
    after = year_month_day{*first + std::chrono::months{1}};
  } else if (s.period == "year") {
    first = year_month_day{day->year(), std::chrono::January, std::chrono::day{1}};
    after = year_month_day{day->year() + std::chrono::years{1}, std::chrono::January, std::chrono::day{1}};
  } else {
    return std::nullopt;
  }
  auto from = written(*first);
  auto to = written(*after);
  if (!from || !to) return std::nullopt;
  return DateSpan{std::move(*from), std::move(*to)};
}

// Goes through sys_days so that month and year ends carry over: 2023-02-28 gives 2023-03-01.
std::optional<std::string> day_after(std::string_view date) {
  auto day = canonical_day(date);
  if (!day) return std::nullopt;
  return written(year_month_day{sys_days{*day} + std::chrono::days{1}});
}

}  // namespace qim_app_shared::core::wellbeing
