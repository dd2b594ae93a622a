/*
 * Decides which actions a duration habit's loaded timers allow and turns the chosen one into a
 * write request. The rules meet in timer_action_request: with a timer shown it asks may_pause or
 * may_resume, otherwise can_start_timer and, for a countdown, parse_countdown_ms. The current time
 * comes from the server time stored with the load, not from a local clock, and nothing is kept
 * between calls.
 */
#include "pages/wellbeing_catalogue/timer_rules.h"

#include <limits>

#include "base/unicode_space.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/timer_writes.h"

namespace qim_app_shared::pages::wellbeing_catalogue {
namespace {

namespace cw = core::wellbeing;

constexpr std::int64_t kMaxCountdownSeconds = 604'800;
// Inclusive: a timer with 255 segments may still be paused or resumed, one with 256 may not.
constexpr std::size_t kMaxPausableSegments = 255;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::optional<cw::WellbeingRequest> made(qim::Result<cw::WellbeingRequest> request) {
  if (!request) return std::nullopt;
  return std::move(*request);
}

}  // namespace

bool can_start_timer(const cw::LoadedTimers& data) {
  if (!data.timers.empty()) return false;
  const cw::Policy& p = cw::effective_policy_today(data.habit).policy;
  if (p.answer.kind != "duration" || p.state != "active") return false;
  // Today is taken in the policy's own time zone. The dates are then compared as text, and the end
  // date itself still allows a start.
  const std::string today = cw::policy_today_in_zone(data.habit, p.time_zone);
  if (today < data.habit.habit.start_date || today < p.effective_from) return false;
  return p.end.kind != "date" || today <= p.end.date;
}

// Segments 1000 to 4000 and 6000 to 7000 give 4000; running since 9000 with now_ms 9500 makes it
// 4500. Spans that end before they start add nothing.
std::uint64_t timer_elapsed_ms(const cw::Timer& timer, std::int64_t now_ms) {
  std::uint64_t total = 0;
  for (const auto& s : timer.segments) {
    if (s.end_ms > s.start_ms) total = saturating_add(total, static_cast<std::uint64_t>(s.end_ms - s.start_ms));
  }
  if (timer.state == "running" && now_ms > timer.running_since_ms) {
    total = saturating_add(total, static_cast<std::uint64_t>(now_ms - timer.running_since_ms));
  }
  return total;
}

std::int64_t loaded_now_ms(const cw::LoadedTimers& data) {
  return data.habit.server_time.seconds * 1000 + data.habit.server_time.nanoseconds / 1'000'000;
}

std::optional<std::int64_t> parse_countdown_ms(const std::string& text) {
  const std::string_view digits = qim::trim_unicode_space(text);
  // Seven digits keep the sum far from overflow yet let leading zeros through: "0000090" gives
  // 90000.
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  std::int64_t seconds = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > kMaxCountdownSeconds) return std::nullopt;
  return seconds * 1000;
}

bool shows_timer(const cw::LoadedTimers& data, std::size_t selected) { return selected < data.timers.size(); }

bool may_pause(const cw::LoadedTimer& t) {
  return t.timer.state == "running" && t.timer.segments.size() <= kMaxPausableSegments;
}

bool may_resume(const cw::LoadedTimer& t, std::int64_t now_ms) {
  if (t.timer.state != "paused" || t.timer.segments.size() > kMaxPausableSegments) return false;
  // A negative target is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned limit; with 0 the countdown cannot be resumed.
  return t.timer.mode != "countdown" || timer_elapsed_ms(t.timer, now_ms) < static_cast<std::uint64_t>(std::max<std::int64_t>(t.timer.target_ms, 0));
}

std::optional<cw::WellbeingRequest> timer_action_request(const cw::LoadedTimers& data, const TimerChoice& choice,
                                                         const std::string& generation) {
  if (shows_timer(data, choice.selected_timer)) {
    const cw::LoadedTimer& t = data.timers[choice.selected_timer];
    const std::string& a = choice.action;
    const bool allowed = (a == "pause" && may_pause(t)) || (a == "resume" && may_resume(t, loaded_now_ms(data))) ||
                         a == "finish" || (a == "cancel" && choice.discard_confirmed);
    if (!allowed) return std::nullopt;
    if (a == "finish")
      return made(cw::timer_write_request(cw::TimerFinish{t.timer.uuid, t.version, t.revision}, generation));
    return made(cw::timer_write_request(cw::TimerChange{t.timer.uuid, t.version, t.revision, a}, generation));
  }
  // Also reached when the selected index is past the end. can_start_timer needs an empty list, so
  // a stale index beside open timers yields no write.
  if (choice.action != "start" || !can_start_timer(data)) return std::nullopt;
  std::int64_t target = 0;
  if (choice.mode == "countdown") {
    auto ms = parse_countdown_ms(choice.countdown_seconds);
    if (!ms) return std::nullopt;
    target = *ms;
  } else if (choice.mode != "stopwatch") {
    return std::nullopt;
  }
  return made(cw::timer_write_request(cw::TimerStart{choice.new_timer_uuid, data.habit.habit.uuid, data.habit.version,
                                                     data.habit.revision, choice.mode, target},
                                      generation));
}

}  // namespace qim_app_shared::pages::wellbeing_catalogue
