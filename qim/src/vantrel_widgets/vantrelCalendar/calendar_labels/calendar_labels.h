#pragma once
// The calendar views draw dozens of short labels (day numbers, event titles,
// range labels) every frame. Shaping each to decide whether it fits would be
// too slow, so they estimate widths from a fixed per-character table and fit,
// place and draw labels with these helpers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct LabelSize {
  float font_size = 0.0f;
  float line_height = 0.0f;
  bool operator==(const LabelSize&) const = default;
};

struct DayLabelPlacement {
  Rect day_number;  // the top right corner of the cell
  Rect mark;        // the square left of the day number
};

/// Weight codes of a label: the font weight is 400 + 100 × code.
inline constexpr std::uint8_t kWeightRegular = 0, kWeightMedium = 1, kWeightBold = 3;

/// How a label is laid out in its rectangle: the text style's alignment,
/// wrap and weight codes, and the run's text flag (a special day's mark).
struct LabelLayout {
  std::uint8_t alignment = 0;
  std::uint8_t wrap = 0;
  std::uint8_t weight = kWeightRegular;
  bool flag = false;
};

/// Estimated width of `text` at `size` (any unit; the result is in the same), at least 1.
float text_advance_width(std::string_view text, float size);
/// The font size and line height for a label in a `width` × `height` box:
/// the preferred size unless the box is too small, never below the minimum.
LabelSize fit_label_size(float width, float height, std::string_view text, float preferred, float min_size,
                         float max_size, float min_line, float max_line);
/// Where a month cell (window units) shows its day number and celebration
/// mark; sizes are logical px.
DayLabelPlacement place_day_label(const Rect& cell, const LayoutContext& viewport, std::string_view day_text,
                                  float font_size, float mark_size);
/// The style bytes a label's run carries (and is measured with).
std::array<std::uint8_t, 6> label_style_bytes(LabelLayout layout);
/// Draws `text` into `rect` as a nested entry of `list`; a rectangle without
/// width or height draws nothing. Sizes logical px; `colour` packed, red lowest.
/// `accessible` names the words `text` leaves out (see TextPrimitive).
void draw_text_in_rect(DisplayList& list, const Rect& rect, std::string text, float font_size, float line_height,
                       std::uint32_t colour, LabelLayout layout, const LayoutContext& viewport,
                       std::string accessible = {});
/// Appends a text run filling `box` (window units, relative to the list's
/// origin) without nesting it; sizes in physical px. Nothing for a box
/// without width or height.
void push_label(DisplayList& list, const Rect& box, std::string text, float font_px, float line_px,
                std::uint32_t colour, LabelLayout layout);
/// Whether anything in the list, or in a list it nests, draws.
bool display_list_has_content(const DisplayList& list);

}  // namespace qim::vantrel_widgets::vantrel_calendar
