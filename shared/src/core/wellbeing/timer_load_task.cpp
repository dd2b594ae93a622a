/*
 * Reads one habit and turns the reply into its open timers, sorted, or into a single error text.
 * load_timers_task awaits load_timers, which sends the request and hands the reply to
 * decode_timers_response; the outcome then goes to the slot. One bad timer refuses the whole
 * reply. Times are compared with the server clock carried in that reply, not the device's.
 */
#include "core/wellbeing/timer_load_task.h"

#include <algorithm>
#include <set>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/wellbeing_read.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using client_task::TaskResult;


// Every invariant of one open timer against its record, its habit and the
// service's clock `now`.
bool timer_holds(const Record& record, const Timer& t, std::string_view habit_uuid, std::int64_t now) {
  if (!kd_sockets::parse_uuid_any_form(t.uuid) || t.uuid != record.uuid) return false;
  if (t.habit_uuid != habit_uuid || record.parent_uuid != habit_uuid) return false;
  // The version is stored both in the body and on the record, and the two must agree.
  if (!record.date.empty() || t.version != record.version) return false;
  if (t.state != "paused" && t.state != "running") return false;
  if (!find_policy_zone(t.time_zone)) return false;
  // Only shape matters here: the policy need not be among the loaded ones.
  if (!kd_sockets::parse_uuid_any_form(t.policy_uuid)) return false;
  // An open timer has no finish time, so anything but 0 is refused.
  if (t.started_at_ms < 1 || t.finished_at_ms != 0 || t.started_at_ms > now) return false;
  if (t.segments.size() > kMaxTimerSegments) return false;
  const bool running = t.state == "running";
  // A running timer's current stretch began between its start and now; a paused one has no current
  // stretch and must carry 0.
  if (running ? !(t.started_at_ms <= t.running_since_ms && t.running_since_ms <= now) : t.running_since_ms != 0) {
    return false;
  }
  // The mode and the target are judged together: a stopwatch with a target fails, as does a
  // countdown of 0 or of more than 604,800,000 ms.
  const bool stopwatch = t.mode == "stopwatch" && t.target_ms == 0;
  const bool countdown = t.mode == "countdown" && t.target_ms >= 1 && t.target_ms <= kMaxCountdownMs;
  if (!stopwatch && !countdown) return false;
  // Each segment must start no earlier than the previous one ended. For a start of 1000, segments
  // 1000-4000 and 4000-6000 pass, since touching is allowed, while 3000-6000 as the second would
  // fail.
  std::int64_t bound = t.started_at_ms;
  for (const auto& s : t.segments) {
    if (!(bound <= s.start_ms && s.start_ms <= s.end_ms && s.end_ms <= now)) return false;
    // Finished stretches may not reach into the one now running.
    if (running && s.end_ms > t.running_since_ms) return false;
    bound = s.end_ms;
  }
  return true;
}

}  // namespace

tl::expected<LoadedTimers, std::string> decode_timers_response(std::string_view generation,
                                                               std::string_view habit_uuid,
                                                               const WellbeingResponse& response) {
  // Comes first because the policy check below needs the habit; its own error is passed on
  // unchanged.
  auto habit = decode_habits_response(generation, habit_uuid, response);
  if (!habit) return tl::unexpected(habit.error());
  auto section = response.meta.sections.find("timers");
  // Without a complete section, a reply with no timer records could not be told from a habit that
  // has none.
  if (section == response.meta.sections.end() || !section->second.complete) return tl::unexpected(std::string(kUnusableReplyCode));
  if (effective_policy_today(*habit).policy.answer.kind != "duration") return tl::unexpected(std::string(kUnusableReplyCode));

  LoadedTimers out;
  std::set<std::string> seen;
  for (const auto& record : response.records) {
    if (record.kind != "timer") continue;
    if (record.deleted) return tl::unexpected(std::string(kUnusableReplyCode));
    auto timer = decode_timer(record);
    if (!timer) return tl::unexpected(std::string(kUnusableReplyCode));
    auto ref = live_object_ref(record);
    if (!ref) return tl::unexpected(std::string(kUnusableReplyCode));
    // A repeated uuid refuses the reply instead of keeping either copy.
    if (!seen.insert(timer->uuid).second) return tl::unexpected(std::string(kUnusableReplyCode));
    if (!timer_holds(record, *timer, habit_uuid, response.server_now_ms)) return tl::unexpected(std::string(kUnusableReplyCode));
    // The timer is moved out last, after the checks that read it.
    out.timers.push_back(LoadedTimer{std::move(*timer), std::move(ref->revision), ref->version});
  }
  // The uuids are unique by now, so this order does not depend on the order of the reply.
  std::stable_sort(out.timers.begin(), out.timers.end(), [](const LoadedTimer& a, const LoadedTimer& b) {
    if (a.timer.started_at_ms != b.timer.started_at_ms) return a.timer.started_at_ms < b.timer.started_at_ms;
    return a.timer.uuid < b.timer.uuid;
  });
  out.habit = std::move(*habit);
  return out;
}

native::Future<TaskResult<LoadedTimers>> load_timers(kd_core::SessionSnapshot session, std::string generation,
                                                     std::string write_receipt, std::string habit_uuid) {
  // generation and habit_uuid are not moved, because decoding needs them after the await.
  auto response = co_await send_wellbeing_read(std::move(session), "HAPI_GetMyWellbeingHabit", generation,
                                               std::move(write_receipt), one_habit_payload(habit_uuid));
  if (!response) co_return tl::unexpected(response.error());
  co_return decode_timers_response(generation, habit_uuid, *response);
}

native::Future<void> load_timers_task(std::shared_ptr<TimerSlot> slot, std::uint64_t slot_generation,
                                      kd_core::SessionSnapshot session, std::string generation,
                                      std::string write_receipt, std::string habit_uuid) {
  // Parameters are taken by value so that they, and the shared slot, live as long as the suspended
  // coroutine.
  TaskResult<LoadedTimers> outcome = co_await load_timers(std::move(session), std::move(generation),
                                                          std::move(write_receipt), std::move(habit_uuid));
  // Errors go through the same call as results, and the slot compares the generation to drop a
  // superseded outcome.
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
