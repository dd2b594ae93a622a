#pragma once
// A framed picture that can be selected: a fill, the image seen through a
// colour filter, and a border that thickens while selected.

#include <array>
#include <memory>
#include <optional>

#include "vantrel_image/rgba_image.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"
#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets::vantrel_image_box {

using vantrel_theme::Rgba;

struct ImageFilter {
  std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 4> bias{};
};

class VantrelImageBox {
 public:
  /// Replaces the shown image unless the new one has the same pixels; true
  /// when it changed. A change stamps `image_changed_at` with `now`.
  bool set_image(std::shared_ptr<const vantrel_image::RgbaImage> next, Instant now = std::chrono::steady_clock::now());

  std::shared_ptr<const vantrel_image::RgbaImage> image;
  Rgba fill{};
  Rgba border_colour{};
  ImageFilter filter;
  bool selected = false;
  std::optional<Instant> image_changed_at;  // none once the image was removed
  std::optional<Instant> fade_from;         // follows image_changed_at while set
};

/// Fill, filtered image and border of `box` in `rect`.
DisplayList paint_framed_image(const VantrelImageBox& box, const Rect& rect, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_image_box
