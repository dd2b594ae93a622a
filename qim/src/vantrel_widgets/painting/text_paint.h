#pragma once
// Text blocks in a display list. The renderer lays the text out again from the
// run's request (wrap width, sizes, style bytes), so a run carries the request,
// not glyphs.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets {

/// A logical length in physical pixels the way text requests take it: × scale,
/// at least 1, rounded to a quarter pixel (huge and non-finite values kept).
float text_px(float logical, float scale);

/// Style bytes of a text run: 0 alignment, 1 wrap, 2 weight, 4 family, 5 flags.
inline constexpr std::size_t kAlignByte = 0;
inline constexpr std::size_t kWrapByte = 1;

/// A run whose box is `box` (window units, centre form); sizes in physical px.
TextPrimitive text_run(std::string text, const Rect& box, float font_px, float line_px, std::uint32_t colour,
                       const std::array<std::uint8_t, 6>& style_bytes = {});
/// Appends the run; an override colour is given to every span (one span over
/// the whole text when it has none).
void paint_text_layout(DisplayList& list, TextPrimitive run, std::optional<std::uint32_t> override_colour);

}  // namespace qim::vantrel_widgets
