#pragma once
// The plain picture widget: one shared image in its rectangle, fitted with its
// aspect kept (centred, the decoration's fill showing in the bands) or
// stretched, with the decoration's corner radii rounding the picture and its
// border drawn over it. No input, no animation.

#include <memory>
#include <string>

#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_image {

class VantrelImage final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_image::VantrelImage";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelImage(std::shared_ptr<const qim::vantrel_image::RgbaImage> image) : image(std::move(image)) {}

  std::shared_ptr<const qim::vantrel_image::RgbaImage> image;
  SurfaceStyle decoration;           // fill under, border over, radii round the picture
  std::uint32_t tint = 0xffffffffu;  // packed, red in the lowest byte
  bool stretch = false;
  /// What a screen reader calls the picture, in the user's language; empty
  /// for a picture that only decorates, which assistive technology is not shown.
  std::string accessible_name;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  AccessibleNode accessible() const override {
    if (accessible_name.empty()) return {};  // decoration: left out of the tree
    return {.role = AccessibleRole::Image, .name = accessible_name};
  }

  /// The drawn size (window units) of the picture in `rect`.
  std::array<float, 2> drawn_size(const Rect& rect, const LayoutContext& ctx) const;
};

/// Radii (logical px, negative as 0) × scale, capped at half the smaller side of
/// a `width` × `height` physical-pixel picture.
std::array<float, 4> picture_corner_radii(const std::array<float, 4>& radii, float scale, float width, float height);

}  // namespace qim::vantrel_widgets::vantrel_image
