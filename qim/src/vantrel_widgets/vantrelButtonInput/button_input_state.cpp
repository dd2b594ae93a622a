#include "vantrel_widgets/vantrelButtonInput/button_input_state.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_button_input {

bool ButtonInputState::set_expanded(bool open) {
  if (expanded == open) return false;
  expanded = open;
  redraw_requested = true;
  from = progress;
  to = open ? 1.0f : 0.0f;
  // Closed before it began to open, the box is already where it would go:
  // a slide from there to there would show the field in the button's slot.
  if (from == to) animation.reset();
  else animation.emplace(std::nullopt);
  relayout_requested = true;
  return true;
}

void ButtonInputState::advance(Instant now) {
  if (!animation) return;
  if (!*animation) *animation = now;
  const auto elapsed = now - **animation;
  float p = 1.0f;
  if (duration.count() > 0) {
    p = std::clamp(static_cast<float>(std::chrono::duration<double>(elapsed).count() /
                                      std::chrono::duration<double>(duration).count()),
                   0.0f, 1.0f);
  }
  progress = from + (to - from) * p * p * (3.0f - 2.0f * p);
  if (p >= 1.0f) {
    animation.reset();
    relayout_requested = true;
  }
}

}  // namespace qim::vantrel_widgets::vantrel_button_input
