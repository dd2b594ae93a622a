#pragma once
// How a picker wheel moves by itself: the overdamped spring that settles it on
// an item after a release, and the fling velocity estimated from the drag.

#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_date_time_picker {

/// Spring of stiffness 200 and damping ratio 1.1: x(t) = target + A·e^(k1·t) + B·e^(k2·t).
struct WheelSettle {
  Instant start{};
  float target = 0.0f;
  float a = 0.0f, b = 0.0f;

  static WheelSettle from(float position, float velocity, float target, Instant now);
  float position_at(float seconds) const;
  float velocity_at(float seconds) const;
};

/// The largest fling speed, in items per second.
inline constexpr float kMaxFling = 120.0f;
/// Divides the fling velocity into the distance the wheel travels.
inline constexpr float kFlingDivisor = 2.0024805f;

struct WheelSample {
  Instant at{};
  float position = 0.0f;
};

/// The least-squares slope of the recent samples (items per second), clamped to
/// ±kMaxFling; 0 when the pointer rested more than 50 ms before `release`.
float fling_velocity(const std::vector<WheelSample>& samples, Instant release);

/// Whole wheel steps in a scroll accumulator (0.12 per step); removes them from it.
int take_scroll_steps(float& accumulator);

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
