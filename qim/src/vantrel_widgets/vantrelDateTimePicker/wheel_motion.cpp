/*
 * Evaluates the settling spring in closed form from elapsed time, and turns drag samples and
 * scroll deltas into a release speed and whole steps. Nothing is kept between calls except what
 * the caller passes in.
 */
#include "vantrel_widgets/vantrelDateTimePicker/wheel_motion.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_date_time_picker {
namespace {

constexpr float kFast = 22.037088f, kSlow = 9.075609f, kRootGap = kFast - kSlow;  // 12.961479
constexpr float kScrollStep = 0.12f;

float seconds_between(Instant a, Instant b) { return std::chrono::duration<float>(b - a).count(); }

}  // namespace

// Solves for a and b so that at t = 0 the position is the given one and the slope equals velocity;
// a + b is the starting distance from the target.
WheelSettle WheelSettle::from(float position, float velocity, float target, Instant now) {
  const float e = position - target;
  WheelSettle s;
  s.start = now;
  s.target = target;
  s.b = (velocity + kFast * e) / kRootGap;
  s.a = e - s.b;
  return s;
}

float WheelSettle::position_at(float t) const {
  return target + a * std::exp(-kFast * t) + b * std::exp(-kSlow * t);
}

float WheelSettle::velocity_at(float t) const {
  return -kFast * a * std::exp(-kFast * t) - kSlow * b * std::exp(-kSlow * t);
}

float fling_velocity(const std::vector<WheelSample>& samples, Instant release) {
  if (samples.empty()) return 0.0f;
  const WheelSample& newest = samples.back();
  if (seconds_between(newest.at, release) > 0.05f) return 0.0f;
  double n = 0, st = 0, sp = 0, stt = 0, stp = 0;
  for (const auto& s : samples) {
    const double t = seconds_between(newest.at, s.at);  // <= 0
    if (t < -0.1) continue;
    n += 1, st += t, sp += s.position, stt += t * t, stp += t * s.position;
  }
  if (n < 2) return 0.0f;
  const double denominator = n * stt - st * st;
  // Too little time between samples for a slope: two of them less than 1 ms apart end here.
  if (std::abs(denominator) < 1e-6) return 0.0f;
  const double slope = (n * stp - st * sp) / denominator;
  return std::clamp(static_cast<float>(slope), -kMaxFling, kMaxFling);
}

int take_scroll_steps(float& accumulator) {
  const float quotient = accumulator / kScrollStep;
  // The small bias lets 0.36 count as three steps even if the division lands just under 3.
  const int n = static_cast<int>(std::trunc(quotient + (quotient < 0.0f ? -0.001f : 0.001f)));
  if (n != 0) accumulator -= static_cast<float>(n) * kScrollStep;
  return n;
}

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
