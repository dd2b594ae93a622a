/*
 * Advances a short animation clock and shapes its linear progress with two easing curves. A
 * present deadline marks the clock as running; the tick that reaches full progress clears it.
 */
#include "vantrel_widgets/vantrelOverlayBarrier/reveal_timing.h"

#include <algorithm>
#include <chrono>

namespace qim::vantrel_widgets {
namespace {
constexpr std::chrono::nanoseconds kDuration = std::chrono::milliseconds(100);
constexpr std::chrono::nanoseconds kMaxTickGap{8'333'333};
}  // namespace

std::optional<float> RevealClock::tick(Instant now) {
  if (!deadline) return std::nullopt;
  if (!start) start = now;
  // A tick earlier than the start counts as zero progress.
  const auto elapsed = std::max(now - *start, Instant::duration::zero());
  const float h = std::min(std::chrono::duration<float>(elapsed).count() /
                               std::chrono::duration<float>(kDuration).count(),
                           1.0f);
  if (h < 1.0f) {
    // The last gap is shortened to land on the end: after a tick at 95 ms the next is due at 100,
    // not 103.3.
    deadline = std::min(now + std::chrono::duration_cast<Instant::duration>(kMaxTickGap),
                        *start + std::chrono::duration_cast<Instant::duration>(kDuration));
  } else {
    deadline.reset();
  }
  return h;
}

float fade_opacity(float h) { return h * h * (3.0f - 2.0f * h); }

float reveal_progress(float h) {
  const float rest = 1.0f - h;
  return 1.0f - rest * rest * rest;
}

}  // namespace qim::vantrel_widgets
