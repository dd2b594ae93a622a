#pragma once
// The decorated root of a dialog or context-menu entry: it paints the entry's
// decoration and rounds its content's clip. The two kinds differ only in
// identity, so pages and tests can tell what kind of entry a root is.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets {

class OverlaySurface : public VantrelWidget {
 public:
  OverlaySurface(SurfaceStyle decoration, std::array<float, 4> radii)
      : decoration(std::move(decoration)), radii(radii) {}

  SurfaceStyle decoration;
  std::array<float, 4> radii{};  // logical px

  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
};

}  // namespace qim::vantrel_widgets
