#pragma once
// An empty widget that only takes space: long lists keep one before and one
// after their mounted rows so the scroll extent stays right while most rows
// are not mounted.

#include <optional>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_viewport {

class MountedViewportSpacer final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_viewport::MountedViewportSpacer";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  ViewportChange repaint_on_viewport_change() const override { return {}; }
};

/// Keeps the spacer in `slot` at (w, h) window units under `parent`: a height
/// of 0 or less removes it, otherwise it is resized or mounted.
void sync_viewport_spacer(vantrel_controller::VantrelController& c, WidgetId parent, std::optional<WidgetId>& slot,
                          float w, float h);

}  // namespace qim::vantrel_widgets::vantrel_viewport
