/*
 * Checks how "today" is worked out from the server time and a time zone, and which of a habit's
 * policies applies on that day. habit_at builds a habit from a fixed instant and short policy
 * rows, so the results do not depend on the machine's clock. The last test covers the
 * preconditions whose breach ends the process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/wellbeing/policy_in_force.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using namespace std::chrono;

struct P {
  std::string uuid, from, zone;
};

// Fills only the server time and the three policy fields these tests vary; the rest keeps its
// defaults.
LoadedHabit habit_at(sys_seconds now, const std::vector<P>& policies) {
  LoadedHabit h;
  h.server_time = {now.time_since_epoch().count(), 0};
  for (const auto& p : policies) {
    LoadedPolicy lp;
    lp.policy.uuid = p.uuid;
    lp.policy.effective_from = p.from;
    lp.policy.time_zone = p.zone;
    h.policies.push_back(lp);
  }
  return h;
}

sys_seconds at(year_month_day day, minutes into_day) { return sys_seconds{sys_days{day}} + into_day; }

TEST(WellbeingPolicyInForce, TodayFollowsThePolicyZone) {
  struct Case {
    const char* name;
    sys_seconds now;
    const char* zone;
    const char* today;
  };
  // Etc names carry the reversed POSIX sign: Etc/GMT-1 is one hour ahead of UTC, so 23:30 becomes
  // 00:30 the next day. Paris at 22:30 UTC reaches 00:30 in July (two hours ahead) but only 23:30
  // in January (one hour).
  const Case cases[] = {
      {"23:30 UTC one hour east", at(2024y / March / 4, 23h + 30min), "Etc/GMT-1", "2024-03-05"},
      {"00:30 UTC five hours west", at(2024y / March / 5, 30min), "Etc/GMT+5", "2024-03-04"},
      {"23:30 UTC in UTC", at(2024y / March / 4, 23h + 30min), "UTC", "2024-03-04"},
      {"summer time counts", at(2024y / July / 1, 22h + 30min), "Europe/Paris", "2024-07-02"},
      {"winter time", at(2024y / January / 1, 22h + 30min), "Europe/Paris", "2024-01-01"},
      {"across a year", at(2023y / December / 31, 23h + 30min), "Etc/GMT-1", "2024-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The habit's policy is in UTC while another zone is passed in, which shows that the argument
    // decides.
    EXPECT_EQ(policy_today_in_zone(habit_at(c.now, {{"p", "2024-01-01", "UTC"}}), c.zone), c.today);
  }
}

TEST(WellbeingPolicyInForce, LatestBegunPolicyWins) {
  const std::vector<P> two = {{"jan", "2024-01-01", "UTC"}, {"mar", "2024-03-01", "UTC"}};
  struct Case {
    const char* name;
    sys_seconds now;
    std::vector<P> policies;
    const char* want;
  };
  // The start day itself counts as begun, and when no policy has begun one is still returned. Each
  // policy is judged in its own zone: 02:00 UTC on 5 March is 21:00 on 4 March in Etc/GMT+5, so
  // "new" has not started there.
  const Case cases[] = {
      {"mid February", at(2024y / February / 15, 12h), two, "jan"},
      {"1 March itself", at(2024y / March / 1, 0min), two, "mar"},
      {"all start later", at(2023y / June / 1, 0min), two, "jan"},
      {"single future policy", at(2020y / June / 1, 0min), {{"only", "2030-01-01", "UTC"}}, "only"},
      {"east zone begins before the UTC date", at(2024y / March / 4, 23h + 30min),
       {{"old", "2024-01-01", "UTC"}, {"new", "2024-03-05", "Etc/GMT-1"}}, "new"},
      {"west zone not yet begun", at(2024y / March / 5, 2h),
       {{"old", "2024-01-01", "UTC"}, {"new", "2024-03-05", "Etc/GMT+5"}}, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedHabit h = habit_at(c.now, c.policies);
    const LoadedPolicy& got = effective_policy_today(h);
    EXPECT_EQ(got.policy.uuid, c.want);
    // The result must be an element of h.policies and not a copy, so the reference is good only as
    // long as the habit lives.
    EXPECT_GE(&got, h.policies.data());
    EXPECT_LT(&got, h.policies.data() + h.policies.size());
  }
}

TEST(WellbeingPolicyInForceDeathTest, BrokenInvariantsEndTheProcess) {
  const LoadedHabit h = habit_at(at(2024y / March / 4, 0min), {{"p", "2024-01-01", "Nowhere/City"}});
  // The call runs in a forked process, and the text must appear in what that process prints to
  // stderr before it dies.
  EXPECT_DEATH(policy_today_in_zone(h, "Nowhere/City"), "validated zone");
  EXPECT_DEATH(effective_policy_today(habit_at(at(2024y / March / 4, 0min), {})), "validated nonempty policies");
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
