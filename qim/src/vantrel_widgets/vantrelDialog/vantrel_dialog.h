#pragma once
// Root surface of a dialog entry.

#include "vantrel_widgets/vantrelDialog/overlay_surface.h"

namespace qim::vantrel_widgets::vantrel_dialog {

class VantrelDialog final : public OverlaySurface {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_dialog::VantrelDialog";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  using OverlaySurface::OverlaySurface;

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  /// Named after its first label by the accessible tree.
  AccessibleNode accessible() const override { return {.role = AccessibleRole::Dialog, .modal = true}; }
};

}  // namespace qim::vantrel_widgets::vantrel_dialog
