/*
 * Replaces unusable scroll numbers with 0 and keeps deadlines inside the steady clock's range.
 * Good input passes straight through, while a non-finite number or an out-of-range deadline also
 * goes to warn_once. Each kind of problem has its own flag, so one kind doesn't silence another.
 */
#include "vantrel_widgets/limits/widget_limits.h"

#include <atomic>
#include <cmath>
#include <string>

#include "base/log.h"

namespace qim::vantrel_widgets {
namespace {

/// Logs the first occurrence of one kind of problem in the process.
void warn_once(std::atomic<bool>& said, std::string_view target, std::string_view message) {
  // The exchange returns the old flag in one atomic step, so only one caller sees false and logs,
  // even when several threads arrive together. Later callers stay silent even under another
  // target.
  if (!said.exchange(true)) log::warn(target, std::string(message));
}

std::atomic<bool> g_bound_logged{false};
std::atomic<bool> g_offset_logged{false};
std::atomic<bool> g_deadline_logged{false};

}  // namespace

float sanitise_scroll_bound(float bound, std::string_view target) {
  // A negative bound is finite, so it becomes 0 without a warning.
  if (std::isfinite(bound)) return bound > 0.0f ? bound : 0.0f;
  warn_once(g_bound_logged, target, "scroll bound is not finite; scrolling is disabled until the layout is valid");
  return 0.0f;
}

float sanitise_offset(float value, std::string_view target) {
  if (std::isfinite(value)) return value;
  warn_once(g_offset_logged, target, "scroll offset is not finite; reset to 0");
  return 0.0f;
}

std::chrono::steady_clock::time_point saturating_deadline(std::chrono::steady_clock::time_point at,
                                                          std::chrono::nanoseconds by, std::string_view target) {
  using Clock = std::chrono::steady_clock;
  const auto step = std::chrono::duration_cast<Clock::duration>(by);
  // Moving the limit by the step avoids computing a sum that could overflow. With `at` 1 ms before
  // the end and a step of 2 s, the limit is the end minus 2 s; `at` lies past it, so the result
  // saturates. A negative step is tested against the clock's start in the same way.
  const bool past_end = step.count() >= 0 ? at > Clock::time_point::max() - step : at < Clock::time_point::min() - step;
  if (past_end) {
    warn_once(g_deadline_logged, target, "deadline lies beyond the clock's range; using the clock's last instant");
    return step.count() >= 0 ? Clock::time_point::max() : Clock::time_point::min();
  }
  return at + by;
}

}  // namespace qim::vantrel_widgets
