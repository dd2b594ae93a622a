#pragma once
// A menu's separator row: a hairline across the row's middle in the theme's
// divider colour. The row keeps its height as room around the line; filled
// whole it would read as an empty item.

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_overlay::menu {

class MenuDivider final : public vantrel_widgets::VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_overlay::menu::MenuDivider";
  static constexpr vantrel_widgets::WidgetTypeId kTypeId = vantrel_widgets::widget_type_id(kTypeName);
  /// Logical px: the line's thickness and its distance from the row's ends.
  static constexpr float kThickness = 1.0f, kInset = 8.0f;

  vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vantrel_widgets::DisplayList& out, const vantrel_widgets::Rect& local,
              const vantrel_widgets::LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_overlay::menu
