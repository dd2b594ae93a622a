#pragma once
// The tag-shaped outline of an event box whose event runs on into the previous
// or next week, and its supersampled coverage. Pixel coordinates, x right,
// y down.

#include <cstdint>
#include <vector>

namespace qim::vantrel_widgets::vantrel_calendar {

/// What a mask depends on; boxes of equal size and ends share one mask.
struct EventBoxMaskKey {
  std::uint16_t width = 1;   // device px
  std::uint16_t height = 1;  // device px
  std::uint16_t notch = 0;   // device px, the larger of the two ends
  std::uint16_t radius = 0;  // device px
  bool continues_before = false;
  bool continues_after = false;
  bool operator==(const EventBoxMaskKey&) const = default;
};

struct OutlinePoint {
  double x = 0.0, y = 0.0;
};
/// A closed polygon; the last point joins the first.
using OutlinePath = std::vector<OutlinePoint>;

/// The rounded outline of a mask: pointed ends on the continued sides.
OutlinePath event_box_outline(const EventBoxMaskKey& key);
/// White coverage (premultiplied RGBA8, `width` × `height`) of the outline's
/// columns from `x_offset` on, rendered at 4 × 4 samples per pixel; empty
/// when cairo cannot be opened (cairo_api() logs why).
std::vector<std::uint8_t> rasterise_outline_strip(const OutlinePath& path, std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t x_offset);

}  // namespace qim::vantrel_widgets::vantrel_calendar
