#pragma once
// A decorated box (shadow, fill, border, rounded corners); its children keep
// their own rectangles.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_surface {

class VantrelSurface final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_surface::VantrelSurface";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelSurface(SurfaceStyle style = surface_style_from_theme(), bool absorbs_wheel = false)
      : style(std::move(style)), absorbs(absorbs_wheel) {}

  SurfaceStyle style;
  bool absorbs = false;  // wheel input over the surface stops here

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  bool absorbs_wheel() const override { return absorbs; }
};

}  // namespace qim::vantrel_widgets::vantrel_surface
