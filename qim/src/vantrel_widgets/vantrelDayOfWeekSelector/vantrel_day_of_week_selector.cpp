/*
 * Seven equal cells share one state, the bit mask `selected_days`, in which cell i is bit i and
 * day i + 1. `cell_rect` turns a cell index into a rectangle for painting, and `tap` does the
 * reverse, turning a point into an index, so a change to the cell order has to be made in both.
 * Rectangles are given by their centre with y upwards, which is why the vertical form counts down
 * from the top edge.
 */
#include "vantrel_widgets/vantrelDayOfWeekSelector/vantrel_day_of_week_selector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {

namespace {
constexpr std::array<std::uint8_t, 6> kLabelStyle{2, 2, 1, 0, 0, 0};  // centred, one line, medium
}

VantrelDayOfWeekSelector::VantrelDayOfWeekSelector()
    : full_labels{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
      short_labels{"M", "T", "W", "T", "F", "S", "S"} {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  divider = BorderSide::solid(t.surface_border, 1.0f);
  fill = t.surface_fill;
  // The fourth component is set to 1, whatever the theme colour carries there.
  selected_fill = Rgba{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
  text_colour = t.text_colour;
  selected_text_colour = t.emphasis_text_colour;
  corner_radius = t.corner_radius;
  cell_size = std::max(t.row_height, 40.0f);
  font_size = t.body_text_size;
}

// `multiple` must be set before this step, since it is read here. With it, {3, 9, 1} gives 4 | 1 =
// 5, that is Wednesday and Monday. `on_change` is not called.
VantrelDayOfWeekSelector VantrelDayOfWeekSelector::with_selected_days(std::span<const std::int64_t> days) && {
  selected_days = 0;
  for (const std::int64_t d : days) {
    // Checked before the shift, because day 0 would shift by a negative count.
    if (d < 1 || d > 7) continue;
    selected_days |= static_cast<std::uint8_t>(1u << (d - 1));
    // Reached only after a valid day, so without `multiple` {0, 5, 2} selects Friday and not
    // nothing.
    if (!multiple) break;
  }
  return std::move(*this);
}

// A row 1.4 wide centred on x = 0 has cells 0.2 wide, the first centred at -0.6 and the last at
// 0.6.
Rect VantrelDayOfWeekSelector::cell_rect(const Rect& r, int i) const {
  const float k = static_cast<float>(i);
  if (vertical) {
    const float h = r.height / 7.0f;
    return Rect{r.x, r.max_y() - h * (k + 0.5f), r.width, h};
  }
  const float w = r.width / 7.0f;
  return Rect{r.min_x() + w * (k + 0.5f), r.y, w, r.height};
}

void VantrelDayOfWeekSelector::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  const auto& labels = use_full_labels ? full_labels : short_labels;
  for (int i = 0; i < 7; ++i) {
    const bool on = (selected_days >> i) & 1u;
    const Rect cell = cell_rect(local, i);
    // Only the control's outer corners are rounded: top-left, top-right, bottom-right, bottom-left.
    std::array<float, 4> radii{};
    if (i == 0) radii = vertical ? std::array<float, 4>{corner_radius, corner_radius, 0, 0}
                                 : std::array<float, 4>{corner_radius, 0, 0, corner_radius};
    if (i == 6) radii = vertical ? std::array<float, 4>{0, 0, corner_radius, corner_radius}
                                 : std::array<float, 4>{0, corner_radius, corner_radius, 0};
    SurfaceStyle style;
    style.fill = on ? selected_fill : fill;
    style.decoration.corner_radii = radii;
    paint_decoration(out, cell, v, style);
    paint_text_layout(out,
                      text_run(labels[i], cell, text_px(font_size, v.scale), text_px(1.2f * font_size, v.scale),
                               on ? selected_text_colour : text_colour, kLabelStyle),
                      std::nullopt);
  }
  // The outline and dividers come after the cells so that the fills do not cover them.
  WidgetDecoration outline{divider, divider, divider, divider, {corner_radius, corner_radius, corner_radius, corner_radius}};
  paint_surface_border(out, local, v, outline);
  // Starts at 1 because only the six inner boundaries need a divider.
  for (int i = 1; i < 7; ++i) {
    const Rect cell = cell_rect(local, i);
    if (vertical) {
      // Reaches from the top of cell i to the bottom of the control, so its top edge lies on the
      // boundary with cell i - 1.
      const Rect below{local.x, (cell.max_y() + local.min_y()) * 0.5f, local.width, cell.max_y() - local.min_y()};
      paint_border_side_top_bottom(out, below, v, divider, true);
    } else {
      const Rect right{(cell.min_x() + local.max_x()) * 0.5f, local.y, local.max_x() - cell.min_x(), local.height};
      paint_border_side_left_right(out, right, v, divider, true);
    }
  }
}

std::optional<float> VantrelDayOfWeekSelector::intrinsic_width(const LayoutContext& v) {
  const auto& labels = use_full_labels ? full_labels : short_labels;
  float widest = 0.0f;
  for (const auto& label : labels) {
    widest = std::max(widest, text_line_width(label, text_px(font_size, v.scale), text_px(1.2f * font_size, v.scale),
                                              kLabelStyle));
  }
  // Text is measured in physical px and divided back to logical px: 30 px at scale 2 is 15, plus
  // 16 is 31, raised to 32, so a row asks for 224.
  const float cell = std::max(widest / v.scale + 16.0f, 32.0f);
  return vertical ? cell : 7.0f * cell;
}

// A tap inside the control returns true even when nothing changes, as when the selected day is
// tapped again without `multiple`.
bool VantrelDayOfWeekSelector::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!local.contains(x, y)) return false;
  const float t = vertical ? (local.max_y() - y) / local.height : (x - local.min_x()) / local.width;
  // A t of 1 would give cell 7, and a rectangle without size can give a t that is not finite;
  // neither may reach the shift below.
  const int cell = std::clamp(static_cast<int>(std::floor(7.0f * (std::isfinite(t) ? t : 0.0f))), 0, 6);
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << cell);
  // With Monday and Wednesday selected (5), tapping Wednesday gives 5 ^ 4 = 1.
  const std::uint8_t next = multiple ? static_cast<std::uint8_t>(selected_days ^ bit) : bit;
  if (next != selected_days) {
    // Stored before the callback, since `is_selected` below reads it.
    selected_days = next;
    if (on_change) {
      std::vector<std::uint8_t> days;
      for (int d = 1; d <= 7; ++d) {
        if (is_selected(d)) days.push_back(static_cast<std::uint8_t>(d));
      }
      on_change(days);
    }
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
