#pragma once
// Root surface of a context-menu entry.

#include "vantrel_widgets/vantrelDialog/overlay_surface.h"

namespace qim::vantrel_widgets::vantrel_context_menu {

class VantrelContextMenu final : public OverlaySurface {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_context_menu::VantrelContextMenu";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  using OverlaySurface::OverlaySurface;

  /// In the user's language: what a screen reader calls the menu (the
  /// control that opened it); empty: the first label inside names it.
  std::string accessible_name;

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  AccessibleNode accessible() const override { return {.role = AccessibleRole::Menu, .name = accessible_name}; }
};

}  // namespace qim::vantrel_widgets::vantrel_context_menu
