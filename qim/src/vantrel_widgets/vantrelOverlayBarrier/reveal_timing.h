#pragma once
// The shared timing of overlay fade-ins and reveals: 100 ms from the first
// animation tick, with ticks at most 8,333,333 ns apart (120 steps a second).

#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {

struct RevealClock {
  std::optional<Instant> start;     // set on the first tick
  std::optional<Instant> deadline;  // present while the animation runs

  /// Advances to `now` and answers the linear progress h in [0, 1]; none when
  /// the animation is not running.
  std::optional<float> tick(Instant now);
};

/// Smoothstep h²·(3 − 2h): the barrier's opacity.
float fade_opacity(float h);
/// Ease-out cubic 1 − (1 − h)³: a menu's revealed share.
float reveal_progress(float h);

}  // namespace qim::vantrel_widgets
