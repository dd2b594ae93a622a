#pragma once
// Mounting and replacing the pinned button row of a mounted list view.

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/header/list_header.h"

namespace qim::vantrel_widgets::vantrel_list_view {

/// Mounts a pending header as the list view's last child: a row holding the
/// buttons, each as high as the strip. Any other id, or a list view without
/// a pending header, is only invalidated.
void list_view_mount_header(vantrel_controller::VantrelController& c, WidgetId list_view);
/// Replaces the header (removing a mounted one's row first) and mounts the
/// new one. An id that is not a mounted list view drops `header`.
void list_view_set_header(vantrel_controller::VantrelController& c, WidgetId list_view, ListHeader header);

}  // namespace qim::vantrel_widgets::vantrel_list_view
