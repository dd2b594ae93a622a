#pragma once
// Frame deadlines of the month view's animations, on a tick grid aligned to
// each animation's start, so frames are asked for only while something moves.

#include <chrono>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The next instant on the grid start + k·period after `now`.
Instant next_tick(Instant start, Instant now, std::chrono::nanoseconds period);

/// The next frame of a 220 ms transition from `from` to `to`: none when it
/// cannot show, its end once it is over (a fixed past instant, so the next
/// frame steps the view and commits the end state), else the next 1/120 s
/// tick. Never the clock's own `now`: read after the caller's turn began, it
/// would always lie just ahead of that turn, which would then neither count
/// it due nor sleep, and so never step the view to rest.
std::optional<Instant> animation_tick(float from, float to, std::optional<Instant> start, bool zoom_enabled,
                                      bool zoom_on_tap, Instant now);

/// The next frame of the month tint fade (200 ms on a 1/60 s grid); its end
/// once it is over, as above.
std::optional<Instant> month_fill_tick(std::optional<Instant> start, Instant now);

}  // namespace qim::vantrel_widgets::vantrel_calendar
