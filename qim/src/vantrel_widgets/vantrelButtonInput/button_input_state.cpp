#include "vantrel_widgets/vantrelButtonInput/button_input_state.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_button_input {

bool ButtonInputState::set_expanded(bool open) {
  if (expanded == open) return false;
  expanded = open;
  redraw_requested = true;
  animation.emplace(std::nullopt);
  from = progress;
  to = open ? 1.0f : 0.0f;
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
