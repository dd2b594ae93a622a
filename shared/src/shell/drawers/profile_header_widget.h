#pragma once
// The app menu's header: the signed-in account's picture, display name and
// handle, centred on a decorated card. It takes no input; the drawer gives
// it its rectangle.

#include <string>

#include "core/kdCore/header_profile/profile_cell.h"
#include "vantrel_widgets/widget/vantrel_widget.h"

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::DisplayList;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::WidgetTypeId;

/// What the header shows; equal views draw the same.
struct HeaderView {
  std::string display_name;
  std::string handle;
  core::kd_core::SharedImage picture;
  bool operator==(const HeaderView&) const = default;
};

class DrawerProfileHeaderWidget final : public qim::vantrel_widgets::VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim_app_shared::shell::drawers::widgets::DrawerProfileHeaderWidget";
  static constexpr WidgetTypeId kTypeId = qim::vantrel_widgets::widget_type_id(kTypeName);

  explicit DrawerProfileHeaderWidget(HeaderView view) : view(std::move(view)) {}
  HeaderView view;

  WidgetTypeId type_id() const override { return kTypeId; }
  qim::vantrel_widgets::WidgetClass widget_class() const override { return qim::vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  /// Card, picture (or the product icon), name and handle: one primitive each, in that order.
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
};

}  // namespace qim_app_shared::shell::drawers
