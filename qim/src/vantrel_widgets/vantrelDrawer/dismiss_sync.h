#pragma once
// The drawer's work after layout: hide the drawer once a close was requested,
// and build, replace or hide its dismiss button after a change.

#include <optional>

#include "vantrel_widgets/vantrelDrawer/drawer_shared.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"

namespace qim::vantrel_widgets::vantrel_drawer {

struct DismissSync {
  std::optional<WidgetId> dismiss_button;
  std::optional<WidgetId> header;
  DismissConfig config;
  DrawerSharedRef shared;  // released when the work is done
  bool close = false;
  bool rebuild = false;
};

/// Runs with the controller after layout, for the drawer `drawer`.
void run_dismiss_sync(vantrel_controller::VantrelController& c, WidgetId drawer, DismissSync sync);

/// The dismiss style with hover and pressed overrides from the theme when it has none of its own.
vantrel_button::ButtonStyle dismiss_style_with_overrides(vantrel_button::ButtonStyle style);

}  // namespace qim::vantrel_widgets::vantrel_drawer
