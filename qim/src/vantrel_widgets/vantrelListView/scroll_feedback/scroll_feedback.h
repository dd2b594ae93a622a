#pragma once
// The overscroll stretch of a list: scrolling past an end moves the content a
// little further with growing resistance, and springs back when let go.
// Lengths are logical px; a negative stretch is past the start.

#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_list_view {

inline constexpr float kStretchResistance = 48.0f;
inline constexpr float kWheelOverscrollLimit = 96.0f;
inline constexpr auto kSpringBack = std::chrono::milliseconds(280);

/// The rubber band: approaches ±48 px however far the pull goes.
float rubber_band(float overscroll);

struct ScrollFeedback {
  std::optional<Instant> release_time;
  float value_at_release = 0.0f;
  float stretch = 0.0f;
  float accumulated = 0.0f;

  /// Overscroll during a drag; moving back undoes it before the content moves.
  void add_drag_overscroll(float overscroll);
  /// A delta against the current overscroll first takes it back; returns what is left of the delta.
  float take_back(float delta);
  /// A wheel overscroll stretches at once and springs back from there.
  void add_wheel_overscroll(float overscroll, Instant now);
  void start_spring_back(Instant now);
  void cancel_spring_back() { release_time.reset(); }
  /// Advances the spring-back; true while it runs.
  bool advance(Instant now);
};

}  // namespace qim::vantrel_widgets::vantrel_list_view
