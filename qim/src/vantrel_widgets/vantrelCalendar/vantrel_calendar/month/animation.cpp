/*
 * Computes when the next animation frame is due, by counting whole periods from the animation's
 * start.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/animation.h"

#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {
using namespace std::chrono_literals;
constexpr auto kTick120 = std::chrono::nanoseconds(8'333'333);
constexpr auto kTick60 = std::chrono::nanoseconds(16'666'667);
}  // namespace

Instant next_tick(Instant start, Instant now, std::chrono::nanoseconds period) {
  const auto elapsed = now - start;
  // The added 1 makes the tick lie strictly after `now`, even when `now` is on a tick: 20 ms into
  // an 8.33 ms grid gives k = 3, about 25 ms. Before the start, the start itself is the tick.
  const auto k = elapsed.count() < 0 ? 0 : elapsed / period + 1;
  return start + k * period;
}

std::optional<Instant> animation_tick(float from, float to, std::optional<Instant> start, bool zoom_enabled,
                                      bool zoom_on_tap, Instant now) {
  constexpr float kNear = 1.2e-7f;
  if (!zoom_enabled || !(from > kNear || zoom_on_tap || to > kNear) || !start) return std::nullopt;
  if (now - *start >= 220ms) {
    if (std::abs(to - from) <= kNear) return std::nullopt;
    return *start + 220ms;
  }
  return next_tick(*start, now, kTick120);
}

std::optional<Instant> month_fill_tick(std::optional<Instant> start, Instant now) {
  if (!start) return std::nullopt;
  const Instant end = *start + 200ms;
  if (now >= end) return end;
  // Twelve periods come to 200.000004 ms, just past the end, so the minimum makes the last frame
  // land on the end exactly.
  return std::min(end, next_tick(*start, now, kTick60));
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
