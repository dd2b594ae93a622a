#pragma once
// The busy spinner's ring of dots: a bright head runs round the ring one dot
// per period, followed by a fading tail.

#include <chrono>
#include <cstdint>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {

struct SpinnerStyle {
  std::chrono::nanoseconds period{std::chrono::milliseconds(72)};
  Rgba bright_colour{0.0f, 0.0f, 0.0f, 1.0f};
  Rgba dim_colour{0.0f, 0.0f, 0.0f, 0.18f};
  std::uint64_t dot_count = 12;
  float size = 22.0f;      // logical px
  float dot_size = 4.5f;   // logical px
  float ring_factor = 0.44f;
  std::uint8_t vertical_anchor = 2;    // 0, 1 top; 3 bottom; else centred
  std::uint8_t horizontal_anchor = 2;  // 0 left; 1, 4 right; else centred
};

/// Draws the ring for the time elapsed since the process-wide spinner start.
void paint_spinner_dots(const SpinnerStyle& spinner, DisplayList& list, const Rect& rect, const LayoutContext& ctx);
/// The same at an explicit elapsed time (seconds), for callers that keep their own clock.
void paint_spinner_dots_at(const SpinnerStyle& spinner, DisplayList& list, const Rect& rect, const LayoutContext& ctx,
                           double elapsed_seconds);
/// Seconds since the process-wide animation start (taken on first use; never negative).
double animation_seconds();

}  // namespace qim::vantrel_widgets
