#include "vantrel_widgets/vantrelListView/header/header_mount.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim::vantrel_widgets::vantrel_list_view {

using namespace vantrel_controller;

void list_view_mount_header(VantrelController& c, WidgetId list_view) {
  auto* view = controller_widget_as<VantrelListView>(c, list_view);
  if (!view) return;
  controller_invalidate(c, list_view);
  ListHeader& h = view->header();
  if (!h.is_pending()) return;
  vantrel_flex::FlexLayout row_layout;
  row_layout.spacing = h.spacing;
  row_layout.main_alignment = vantrel_flex::MainAlignment::Start;
  row_layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
  LayoutProps fixed;
  fixed.min_height = fixed.max_height = h.extent;
  const float units = controller_viewport(c).px_to_units_y(h.extent);
  auto buttons = std::move(h.buttons);
  h.buttons.clear();
  // Mounting may reach back into the list view, so the header is settled first.
  const WidgetId row = controller_insert_child(c, list_view, Rect{0.0f, 0.0f, 2.0f, units}, fixed,
                                               std::make_unique<vantrel_flex::VantrelRow>(row_layout));
  h.container = row;
  h.state = HeaderState::Mounted;
  for (auto& b : buttons)
    controller_insert_child(c, row, Rect{0.0f, 0.0f, 0.0f, units}, fixed,
                            std::make_unique<vantrel_button::VantrelButton>(std::move(b)));
  controller_invalidate(c, list_view);
}

void list_view_set_header(VantrelController& c, WidgetId list_view, ListHeader header) {
  auto* view = controller_widget_as<VantrelListView>(c, list_view);
  if (!view) return;
  const ListHeader old = std::exchange(view->header(), std::move(header));
  view->header().state = HeaderState::Pending;
  if (old.is_mounted()) controller_remove_subtree(c, old.container);
  controller_invalidate(c, list_view);
  list_view_mount_header(c, list_view);
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
