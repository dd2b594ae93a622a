#pragma once
// A box: a column that paints a surface behind its children, with the
// theme's colours, rounded corners and padding (the layout's paddings).

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim::vantrel_widgets::vantrel_flex {

class VantrelBox final : public FlexWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_flex::VantrelBox";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// The theme's surface with `corner_radius` on all four corners.
  static VantrelBox themed(FlexLayout layout, float corner_radius);
  VantrelBox(FlexLayout layout, SurfaceStyle style) : FlexWidget(vertical(layout)), style(std::move(style)) {}

  SurfaceStyle style;

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  std::optional<std::vector<std::optional<float>>> child_widths(float width, const std::vector<ChildLayout>& children,
                                                                const LayoutContext& ctx) override;

 private:
  static FlexLayout vertical(FlexLayout l) {
    l.vertical = true;
    return l;
  }
};

}  // namespace qim::vantrel_widgets::vantrel_flex
