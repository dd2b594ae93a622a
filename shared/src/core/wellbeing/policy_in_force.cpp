/*
 * Finds today's policy by walking the habit's policies from the back and comparing each effective
 * date with the date its own zone shows at the habit's server time. The walk returns the first
 * match, so it depends on the list running from oldest to newest.
 */
#include "core/wellbeing/policy_in_force.h"

#include <chrono>

#include <date/tz.h>

#include "base/fatal.h"
#include "base/ymd_date.h"
#include "core/wellbeing/zone.h"

namespace qim_app_shared::core::wellbeing {

std::optional<std::string> date_in_zone(const UtcTime& at, std::string_view zone) {
  const date::time_zone* tz = find_policy_zone(zone);
  if (!tz) return std::nullopt;
  const date::sys_seconds instant{std::chrono::seconds{at.seconds}};
  // The offset in force at that instant is added before the cut to whole days: 23:30 UTC at +2
  // hours becomes 01:30, so the next day's date.
  const auto local = instant + tz->get_info(instant).offset;
  const auto day = std::chrono::floor<std::chrono::days>(local);
  return qim::format_ymd(std::chrono::year_month_day{std::chrono::sys_days{day.time_since_epoch()}});
}

std::string policy_today_in_zone(const LoadedHabit& habit, std::string_view zone) {
  auto today = date_in_zone(habit.server_time, zone);
  if (!today) qim::fatal("validated zone");
  return *today;
}

const LoadedPolicy& effective_policy_today(const LoadedHabit& habit) {
  if (habit.policies.empty()) qim::fatal("validated nonempty policies");
  for (auto it = habit.policies.rbegin(); it != habit.policies.rend(); ++it) {
    // Dates compare as text, which matches calendar order for fixed-width year-month-day strings.
    if (it->policy.effective_from <= policy_today_in_zone(habit, it->policy.time_zone)) return *it;
  }
  return habit.policies.front();
}

}  // namespace qim_app_shared::core::wellbeing
