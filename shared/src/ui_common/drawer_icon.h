#pragma once
// A small tinted catalog icon inside a drawer row.

#include <cstdint>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // catalogue icons live for the whole run
}

namespace qim_app_shared::ui_common {

class DrawerIcon final : public qim::vantrel_widgets::VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim_app_shared::ui_common::DrawerIcon";
  static constexpr qim::vantrel_widgets::WidgetTypeId kTypeId = qim::vantrel_widgets::widget_type_id(kTypeName);

  /// No icon draws nothing.
  DrawerIcon(const qim::vantrel_icon::IconSource* icon, std::uint32_t tint) : icon(icon), tint(tint) {}
  const qim::vantrel_icon::IconSource* icon;
  std::uint32_t tint;

  qim::vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
  qim::vantrel_widgets::WidgetClass widget_class() const override { return qim::vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
              const qim::vantrel_widgets::LayoutContext& ctx) override;
};

}  // namespace qim_app_shared::ui_common
