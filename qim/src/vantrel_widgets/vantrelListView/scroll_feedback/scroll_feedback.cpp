/*
 * Turns scrolling past an end into a damped stretch. Drags add to the raw `accumulated` pull and
 * recompute `stretch` from it, so a reversal unwinds along the same curve. A wheel step folds that
 * pull into one stretch, clears it and starts a cubic decay, which advance() evaluates at the time
 * it is given.
 */
#include "vantrel_widgets/vantrelListView/scroll_feedback/scroll_feedback.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_list_view {

float rubber_band(float overscroll) { return overscroll * kStretchResistance / (std::fabs(overscroll) + kStretchResistance); }

void ScrollFeedback::add_drag_overscroll(float overscroll) {
  cancel_spring_back();
  accumulated += overscroll;
  stretch = rubber_band(accumulated);
}

float ScrollFeedback::take_back(float delta) {
  // Nothing is taken back in the same direction or without a pull. With -48 accumulated, +60 takes
  // back 48 and returns 12.
  if (delta * accumulated >= 0.0f) return delta;
  cancel_spring_back();
  const float part = std::copysign(std::min(std::fabs(delta), std::fabs(accumulated)), delta);
  accumulated += part;
  stretch = rubber_band(accumulated);
  return delta - part;
}

void ScrollFeedback::add_wheel_overscroll(float overscroll, Instant now) {
  const float v = std::clamp(overscroll, -kWheelOverscrollLimit, kWheelOverscrollLimit) + accumulated;
  stretch = rubber_band(v);
  if (stretch != 0.0f) start_spring_back(now);
  accumulated = 0.0f;
}

void ScrollFeedback::start_spring_back(Instant now) {
  release_time = now;
  value_at_release = stretch;
}

bool ScrollFeedback::advance(Instant now) {
  if (!release_time) return false;
  const float t = std::min(std::chrono::duration<float>(now - *release_time).count() /
                               std::chrono::duration<float>(kSpringBack).count(),
                           1.0f);
  // An earlier `now` counts as t = 0, so the stretch cannot exceed its release value.
  stretch = value_at_release * std::pow(1.0f - std::max(t, 0.0f), 3.0f);
  if (t >= 1.0f) {
    stretch = 0.0f;
    release_time.reset();
    return false;
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
