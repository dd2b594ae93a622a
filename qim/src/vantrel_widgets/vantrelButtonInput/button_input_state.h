#pragma once
// The open/closed state of a collapsible input, shared by the widget, the
// actions that open and close it and the owner's handle. Openness moves
// between 0 (only the button) and 1 (the field over the whole span) along a
// smoothstep of the elapsed fraction of the animation.

#include <chrono>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_button_input {

struct ButtonInputState {
  std::chrono::nanoseconds duration{0};
  float collapsed_width = 0.0f;  // logical px: the button's slot
  float inset = 0.0f;            // logical px kept free at both ends
  bool at_start = true;          // slot and growing field anchored at the left end
  /// Running animation: its start instant, or none while it waits for the next tick.
  std::optional<std::optional<Instant>> animation;
  float from = 0.0f, to = 0.0f;
  float progress = 0.0f;  // current openness, 0..1
  bool expanded = false;  // the logical state
  bool redraw_requested = false;
  bool relayout_requested = false;

  bool animating() const { return animation.has_value(); }

  /// Starts an animation at the next tick from the current openness to 1 (open)
  /// or 0; false when already in that state.
  bool set_expanded(bool open);
  /// Moves the animation to `now`; ends it (and asks for a relayout) at its end.
  void advance(Instant now);
};

}  // namespace qim::vantrel_widgets::vantrel_button_input
