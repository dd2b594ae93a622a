/*
 * Builds the display lists for a time grid's background, grid lines, event boxes and current-time
 * marker. Lines, boxes and the marker are first drawn in the grid's own coordinates into a
 * separate list, which push_child shifts to its rectangle and nests in the target; content must
 * therefore not be shifted beforehand. The background, header and buttons go straight into the
 * output. Event boxes bring their text colour with them, while the marker's label colour is chosen
 * here against the grid's colour.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_paint.h"

#include <algorithm>
#include <cmath>

#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets::vantrel_calendar {

// Channels outside 0..1 are clamped and rounded, so 0.5 becomes 128. The input's alpha is ignored
// and the result is opaque.
std::uint32_t packed_colour(const std::array<float, 4>& c) {
  const auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return vantrel_theme::pack_rgba(b(c[0]), b(c[1]), b(c[2]), 255);
}

void push_child(DisplayList& out, DisplayList content, const Rect& rect, const LayoutContext& v,
                std::optional<std::uint64_t> part, bool clip) {
  // The shift is by the rectangle's centre, which is what its x and y hold, so the content ends up
  // relative to that centre.
  push_nested(out, display_list_translate_child(std::move(content), -rect.x, -rect.y, v.width, v.height), rect, part,
              clip);
}

void paint_grid_lines(DisplayList& out, const std::vector<Rect>& lines, const Rect& rect, const Rgba& colour,
                      const LayoutContext& v) {
  DisplayList content;
  for (const Rect& line : lines) push_quad(content, line, colour);
  push_child(out, std::move(content), rect, v);
}

void paint_time_grid_chrome(DisplayList& out, TimeGridState& state, const Rect& local, const Rect& header,
                            const MonthColourSet& style, const LayoutContext& v) {
  // Painted back to front: the header covers the top of the background, and the buttons lie on the
  // header.
  paint_plain_box(out, local, grid_style::opaque(grid_style::background_colour(style)));
  paint_plain_box(out, header, grid_style::opaque(grid_style::header_colour(style)));
  const TimeGridButtonRects buttons = time_grid_button_rects(state, local, v);
  paint_inner_widget(&state.prev_button, out, buttons.prev, v);
  paint_inner_widget(&state.next_button, out, buttons.next, v);
}

void paint_timed_box(DisplayList& layer, const TimedItem& item, const Rect& box, float radius_px,
                     const DayLabelSizing& metrics, const LayoutContext& v) {
  DisplayList content;
  const Rgba fill{item.colour.r, item.colour.g, item.colour.b, 1.0f};
  // A radius of zero takes the plain box, which needs no corner or border values.
  if (radius_px > 0) {
    paint_rounded_rect(content, box, v, {radius_px, radius_px, radius_px, radius_px}, fill, Rgba{}, 0.0f, {0, 0, 0, 0});
  } else {
    paint_plain_box(content, box, fill);
  }
  const Rect inner = rect_inset(box, v.px_to_units_x(3), v.px_to_units_y(2));
  // A box with no room inside its 3 px and 2 px margins is still painted, just without a label.
  if (inner.width > 0 && inner.height > 0) {
    // The width at font size 1 tells which size makes the label fill one line: 120 px of room and
    // a unit width of 10 give 12 px. A 30 px high box allows 0.6 * 30 = 18, so 12 is used.
    const float s1 = v.units_to_px_x(inner.width) / std::max(text_advance_width(item.label, 1.0f), 1.0f);
    const float s2 = 0.6f * std::max(v.units_to_px_y(box.height), 1.0f);
    // The upper limit is raised to at least 6 because std::clamp is undefined when its bounds are
    // crossed.
    const float font = std::clamp(std::min(s1, s2), 6.0f, std::max(metrics.font_max, 6.0f));
    // A 12 px font gets a 15 px line. The theme's line_max is applied last, so it can push the
    // line below the 8 px floor.
    const float line = std::min(metrics.line_max, std::max(8.0f, 1.25f * font));
    draw_text_in_rect(content, inner, item.label, font, line, item.text_colour, {kAlignStart, kWrapped, kWeightMedium}, v);
  }
  push_child(layer, std::move(content), box, v);
}

namespace {

// The current-time label is small text: drawn in the current-time colour
// where that reads on the grid (the body text's 4.5:1), else in the grid's
// own text colour. Some themes' current-time colour, fine for the line, is
// too faint for text.
std::uint32_t readable_label_colour(const Rgba& colour, const Rgb& grid, std::uint32_t text) {
  const auto linear = [](std::uint32_t packed) {
    auto c = vantrel_icon::colour_unpack_linear(packed);
    c[3] = 1.0f;
    return c;
  };
  // Both colours are packed and unpacked again so that the contrast is measured on the rounded
  // 8-bit values that end up on screen.
  const std::uint32_t packed = packed_colour(colour);
  const Rgba fill = linear(packed_colour({grid[0], grid[1], grid[2], 1.0f}));
  // With a twentieth to spare: what lies beneath the label's glyphs can be
  // a shade off the grid's own colour (a row's line, the rounding of a fill).
  const float needs = 1.05f * vantrel_colour::minimum_contrast(vantrel_colour::TextSize::Body);
  return vantrel_colour::contrast_ratio(linear(packed), fill) >= needs ? packed : text;
}

}  // namespace

void paint_now_marker(DisplayList& layer, const NowMarker& m, const vantrel_icon::IconSource* icon, const Rgb& grid,
                      std::uint32_t grid_text, const LayoutContext& v) {
  const auto& accent = vantrel_theme::theme().accent_secondary;
  const Rgba colour{accent[0], accent[1], accent[2], 1.0f};
  DisplayList content;
  paint_plain_box(content, rect_from_edges(m.line_left, m.line_right, m.y + m.thickness * 0.5f, m.y - m.thickness * 0.5f),
                  colour);
  // The rectangle alone is not enough: the marker may have been laid out with an icon that is not
  // passed here.
  if (m.icon && icon) {
    display_list_append(content, prepare_icon_image({icon, 16.0f, packed_colour(colour)}, *m.icon, v));
  }
  if (m.label_rect.width > 0 && m.label_rect.height > 0) {
    draw_text_in_rect(content, m.label_rect, m.label, m.label_size.font_size, m.label_size.line_height,
                      readable_label_colour(colour, grid, grid_text), {kAlignStart, kSingleLine, kWeightMedium}, v);
  }
  // The child's rectangle must hold everything drawn above. The icon lies left of line_left and
  // may rise above the label, so both edges are widened for it; at the bottom, a full thickness
  // below the centre leaves half a thickness to spare.
  float left = m.line_left, top = m.label_rect.max_y();
  if (m.icon) left = std::min(left, m.icon->min_x()), top = std::max(top, m.icon->max_y());
  // This appends the layer that back() marks next, so nothing may be pushed in between.
  push_child(layer, std::move(content), rect_from_edges(left, m.line_right, top, m.y - m.thickness), v);
  // Drawn apart from the event boxes: within one group the renderer draws
  // plain boxes before rounded ones, which would put the line under them.
  layer.layers.back().isolate = 1;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
