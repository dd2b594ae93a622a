#pragma once
// The app menu's header: the signed-in account's picture, display name and
// handle, centred on a decorated card. The drawer gives it its rectangle;
// while someone is signed in, a tap on the picture or the name opens their
// profile, as the small profile button beside them does.

#include <functional>
#include <string>

#include "core/kdCore/header_profile/profile_cell.h"
#include "vantrel_controller/widget/vantrel_widget.h"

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

  explicit DrawerProfileHeaderWidget(HeaderView view, std::function<void()> on_open = {})
      : view(std::move(view)), on_open(std::move(on_open)) {}
  HeaderView view;
  /// Opens the signed-in user's profile; empty while nobody is signed in.
  std::function<void()> on_open;

  WidgetTypeId type_id() const override { return kTypeId; }
  qim::vantrel_widgets::WidgetClass widget_class() const override { return qim::vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  /// Card, picture (or the product icon), name and handle: one primitive each, in that order.
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  qim::vantrel_widgets::CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  /// The name and handle; a button while a tap opens the profile.
  qim::vantrel_widgets::AccessibleNode accessible() const override {
    using qim::vantrel_widgets::AccessibleRole;
    return {.role = on_open ? AccessibleRole::PushButton : AccessibleRole::Label,
            .name = view.display_name,
            .description = view.handle};
  }

 private:
  /// Whether the point lies on the picture, the name or the handle.
  bool opens_at(float x, float y, const Rect& local, const LayoutContext& ctx) const;
};

}  // namespace qim_app_shared::shell::drawers
