#pragma once
// The accessible tree over a window's widget tree: every shown widget with a
// role is a node; a widget without one is skipped and its children count as
// its parent's. Nothing is kept between calls: each answer is read from the
// controller as it stands, so the tree costs nothing until it is asked for.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::accessibility {

using vantrel_widgets::AccessibleNode;
using vantrel_widgets::WidgetId;

/// Whether the widget is a node now: mounted, shown, with a role.
bool accessible_in_tree(const vantrel_controller::VantrelController& c, WidgetId id);
/// Whether some of `bounds` (window coordinates; the widget's own when none
/// is given, as for one of its cells) is on the screen: inside the window
/// and inside every scrolling or clipping widget around it. A list's row
/// scrolled away is still a node, but is not showing.
bool accessible_on_screen(const vantrel_controller::VantrelController& c, WidgetId id,
                          std::optional<vantrel_widgets::Rect> bounds = std::nullopt);
/// The nodes directly beneath `parent` (none: the window) in drawing order.
std::vector<WidgetId> accessible_children(const vantrel_controller::VantrelController& c,
                                          std::optional<WidgetId> parent);
/// The nearest ancestor that is a node; none when the window holds it.
std::optional<WidgetId> accessible_parent(const vantrel_controller::VantrelController& c, WidgetId id);
/// The nearest node at or above the widget; none when there is none.
std::optional<WidgetId> accessible_at_or_above(const vantrel_controller::VantrelController& c, WidgetId id);
/// The widget's own description, a dialog or menu without a name taking the
/// name of the first label inside it, as its title.
AccessibleNode accessible_node(const vantrel_controller::VantrelController& c, WidgetId id);
/// The widget's own cells (a month's days, a strip's tabs), built afresh.
std::vector<vantrel_widgets::AccessibleCell> accessible_cells_of(vantrel_controller::VantrelController& c,
                                                                 WidgetId id);
/// Which of the widget's own cells lies under a window point; none when none does.
std::optional<std::size_t> accessible_cell_at(vantrel_controller::VantrelController& c, WidgetId id,
                                              std::array<float, 2> point);

}  // namespace qim::vantrel_app::accessibility
