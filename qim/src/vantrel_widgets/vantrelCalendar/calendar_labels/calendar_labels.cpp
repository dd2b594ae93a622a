/*
 * Estimates label widths from a per-character table, derives font sizes and day-label positions
 * from those estimates, and emits text runs into display lists. Both the fitting and the placing
 * code measure through the same width function, so a change to the table moves both. The two
 * drawing functions share the style bytes but not the units: one takes logical px and scales them
 * by the viewport, the other takes physical px as they are. Nothing here keeps state between
 * calls.
 */
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

// Line height per unit of font size, used both ways: a font of 14 gets a line of 17.5, and a box
// 15 high allows a font of 12.
constexpr float kLineFactor = 1.25f;
constexpr float kCellInset = 6.0f;         // logical px from the cell's top, left and right
constexpr float kCellBottomInset = 14.0f;  // logical px
constexpr float kMarkGap = 4.0f;           // logical px between mark and day number

// Width as a fraction of the font size. Characters without an entry, accented letters and
// ideographs included, count 0.56 like a digit.
float char_width(char32_t c) {
  switch (c) {
    case U' ': return 0.32f;
    case U'!': case U'\'': case U',': case U'.': case U':': case U';': case U'i': case U'j': case U'l': case U'|':
      return 0.28f;
    case U'(': case U')': case U'[': case U']': case U'f': case U'r': case U't': return 0.38f;
    case U'M': case U'W': case U'm': case U'w': return 0.82f;
    default: break;
  }
  if (c >= U'0' && c <= U'9') return 0.56f;
  if (c >= U'A' && c <= U'Z') return 0.68f;
  return 0.56f;
}

/// A size as the text cache keys it: at least 1 (NaN too), on quarter points.
float quarter_size(float size) { return quarter_pixel(size > 1.0f ? size : 1.0f); }

Rect from_edges(float left, float right, float bottom, float top) {
  return Rect{(left + right) / 2.0f, (bottom + top) / 2.0f, right - left, top - bottom};
}

}  // namespace

// Adds 0.12 of the size as padding to the summed widths: "MW" at 10 gives 1.2 + 16.4 = 17.6.
float text_advance_width(std::string_view text, float size) {
  const float s = quarter_size(size);
  float sum = 0.0f;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A decoded character moves `pos` by itself, so only the failing branch has to step it.
    const auto c = utf8::decode(text, pos);
    if (!c) {
      ++pos;  // a stray byte reads as one character
      sum += 0.56f;
      continue;
    }
    sum += char_width(*c);
  }
  return std::max(s * 0.12f + s * sum, 1.0f);
}

// Takes the smallest of the preferred size and the sizes the width and height allow. Each limit is
// first raised to the minimum, so in a tiny box the minimum wins and the label may overflow.
LabelSize fit_label_size(float width, float height, std::string_view text, float preferred, float min_size,
                         float max_size, float min_line, float max_line) {
  // std::clamp needs ordered bounds, so a minimum above the maximum gives way to it: 12 and 10
  // both become 10.
  const float lo = std::min(min_size, max_size);
  const float line_lo = std::min(min_line, max_line);
  const float unit_width = text_advance_width(text, 1.0f);
  const float by_width = std::max(std::max(width, 0.0f) / std::max(unit_width, 1.0f), lo);
  const float by_height = std::max(std::max(height, 1.0f) / kLineFactor, lo);
  const float font = std::min({std::clamp(preferred, lo, max_size), std::min(max_size, by_height),
                               std::min(max_size, by_width)});
  return LabelSize{font, std::clamp(font * kLineFactor, line_lo, max_line)};
}

// Units grow upwards, so the top inset is subtracted from max_y. The window is 2 units across,
// hence 2 / width units per device px.
DayLabelPlacement place_day_label(const Rect& cell, const LayoutContext& viewport, std::string_view day_text,
                                  float font_size, float mark_size) {
  const float device_font = quarter_size(font_size * viewport.scale);
  const float text_px = text_advance_width(day_text, device_font);
  const float device_to_units = 2.0f / std::max(viewport.width, 1.0f);
  const float left = cell.min_x() + viewport.px_to_units_x(kCellInset);
  const float right = cell.max_x() - viewport.px_to_units_x(kCellInset);
  const float top = cell.max_y() - viewport.px_to_units_y(kCellInset);
  const float bottom = cell.min_y() + viewport.px_to_units_y(kCellBottomInset);
  // Right-aligned with one spare device px; a number too wide for the cell starts at the left
  // inset.
  const Rect day = from_edges(std::max(right - (text_px + 1.0f) * device_to_units, left), right, bottom, top);
  const float g = std::max(mark_size, 1.0f);
  const float gx = viewport.px_to_units_x(g), gy = viewport.px_to_units_y(g);
  // The mark stays 4 px left of the number until that would cross the left inset. Then it is
  // pinned there and shares space with the number.
  const float mark_right = std::max(day.min_x() - viewport.px_to_units_x(kMarkGap), left + gx);
  return DayLabelPlacement{day, from_edges(std::max(mark_right - gx, left), mark_right, top - gy, top)};
}

// Bytes not set here stay 0, and weight codes above bold are lowered to bold.
std::array<std::uint8_t, 6> label_style_bytes(LabelLayout layout) {
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = layout.alignment;
  style[kWrapByte] = layout.wrap;
  style[2] = std::min<std::uint8_t>(layout.weight, kWeightBold);
  style[5] = layout.flag ? 1 : 0;
  return style;
}

void draw_text_in_rect(DisplayList& list, const Rect& rect, std::string text, float font_size, float line_height,
                       std::uint32_t colour, LabelLayout layout, const LayoutContext& viewport, std::string accessible) {
  // Written as a negated comparison so that a NaN size is rejected too.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
  const float font = text_px(font_size, viewport.scale);
  const float line = std::max(text_px(line_height, viewport.scale), font);
  // The run is laid out in the rectangle's own coordinates, because nesting places the content at
  // `rect`.
  TextPrimitive run = text_run(std::move(text), rect.local(), font, line, colour, label_style_bytes(layout));
  run.accessible_text = std::move(accessible);
  DisplayList content;
  paint_text_layout(content, std::move(run), std::nullopt);
  push_nested(list, std::move(content), rect);
}

void push_label(DisplayList& list, const Rect& box, std::string text, float font_px, float line_px,
                std::uint32_t colour, LabelLayout layout) {
  if (!(box.width > 0.0f) || !(box.height > 0.0f)) return;
  paint_text_layout(list,
                    text_run(std::move(text), box, font_px, std::max(line_px, font_px), colour, label_style_bytes(layout)),
                    std::nullopt);
}

// Vertices alone do not count, since triangles come from indices. Layers are searched recursively,
// through their own list and through a retained one if it is set.
bool display_list_has_content(const DisplayList& list) {
  if (!list.indices.empty() || !list.boxes.empty() || !list.images.empty() || !list.texts.empty()) return true;
  return std::any_of(list.layers.begin(), list.layers.end(), [](const LayerPrimitive& layer) {
    return display_list_has_content(layer.list) || (layer.retained && layer.retained->list &&
                                                      display_list_has_content(*layer.retained->list));
  });
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
