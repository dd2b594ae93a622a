/*
 * Reduces the controller's widget tree to the tree a screen reader walks, and works out names and
 * positions for its nodes. A widget counts when it reports a role and is not a mere icon; one that
 * doesn't count is skipped, and its children move up to the nearest counting ancestor. Going down
 * and going up apply that same role test, so the two directions agree on who is whose parent.
 * Nothing is cached: each call reads the controller afresh, and an id it doesn't know gives an
 * empty or false answer.
 */
#include "vantrel_app/accessibility/accessible_tree.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"

namespace qim::vantrel_app::accessibility {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::AccessibleRole;

// A button that never takes the pointer (hit mode below 2) only shows an
// icon: it is decoration, not a control.
bool decoration(const vc::MountedWidget& entry, AccessibleRole role) {
  // The hit mode matters for the two button roles only: a Slider with hit mode 0 keeps its role.
  return entry.layout_props.hit_mode < 2 && (role == AccessibleRole::PushButton || role == AccessibleRole::ToggleButton);
}

bool has_role(const vc::MountedWidget& entry) {
  if (!entry.widget) return false;
  const AccessibleRole role = entry.widget->accessible().role;
  return role != AccessibleRole::None && !decoration(entry, role);
}

// A widget its container keeps out of view (a tab's page beside the shown
// one) is no more read than a hidden one.
bool shown(const vc::MountedWidget& entry) { return entry.visible && entry.layout_visible && entry.in_view; }

// Appends the nearest widgets with a role, in child order. A hidden widget drops its whole
// subtree; one without a role is replaced by its children, so a plain box holding two buttons
// yields both buttons. The walk stops at a widget with a role, whose own children are asked for
// separately.
void collect(const vc::VantrelController& c, const std::vector<WidgetId>& ids, std::vector<WidgetId>& out) {
  for (const WidgetId id : ids) {
    const vc::MountedWidget* entry = vc::controller_entry(c, id);
    if (!entry || !shown(*entry)) continue;
    if (has_role(*entry)) {
      out.push_back(id);
    } else {
      collect(c, entry->children, out);
    }
  }
}

// Decides two things at once: which nameless widgets are named from labels, and which widgets end
// a label search for another control. A role added here changes both.
bool is_control(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
    case AccessibleRole::ToggleButton:
    case AccessibleRole::CheckBox:
    case AccessibleRole::RadioButton:
    case AccessibleRole::ComboBox:
    case AccessibleRole::ListItem:
    case AccessibleRole::MenuItem:
    case AccessibleRole::PageTab:
    case AccessibleRole::SpinButton:
    case AccessibleRole::Slider: return true;
    default: return false;
  }
}

// The texts of the shown labels under `id`, in drawing order, with a space
// between. With `only`, a control other than it met on the way ends the
// search with nothing: the labels are not `only`'s alone.
std::string label_texts(const vc::VantrelController& c, WidgetId id, std::optional<WidgetId> only = std::nullopt) {
  std::vector<WidgetId> inside;
  vc::controller_collect_subtree(c, id, inside);
  std::string out;
  for (const WidgetId child : inside) {
    const vc::MountedWidget* e = vc::controller_entry(c, child);
    if (!e || !e->widget || !vc::controller_in_view(c, child)) continue;
    const AccessibleNode node = e->widget->accessible();
    // Texts gathered so far are thrown away too. Icon buttons don't end the search, since they are
    // decoration.
    if (only && child != *only && is_control(node.role) && !decoration(*e, node.role)) return {};
    if (node.role != AccessibleRole::Label || node.name.find_first_not_of(" ") == std::string::npos) continue;
    if (!out.empty()) out += ' ';
    out += node.name;
  }
  return out;
}

}  // namespace

bool accessible_in_tree(const vc::VantrelController& c, WidgetId id) {
  const vc::MountedWidget* entry = vc::controller_entry(c, id);
  return entry && has_role(*entry) && vc::controller_in_view(c, id);
}

bool accessible_on_screen(const vc::VantrelController& c, WidgetId id, std::optional<vantrel_widgets::Rect> bounds) {
  if (!bounds) bounds = vc::controller_widget_bounds(c, id);
  if (!bounds) return false;
  const auto meets = [&](const vantrel_widgets::Rect& r) {
    // The comparisons are strict, so rectangles that merely share an edge don't meet.
    return bounds->min_x() < r.max_x() && r.min_x() < bounds->max_x() && bounds->min_y() < r.max_y() &&
           r.min_y() < bounds->max_y();
  };
  if (!meets(vantrel_widgets::Rect{0.0f, 0.0f, 2.0f, 2.0f})) return false;
  const vc::MountedWidget* e = vc::controller_entry(c, id);
  // Being inside the window isn't enough: a row scrolled out of its list may still lie within it.
  // So every ancestor that scrolls or clips must meet the bounds as well; one without known bounds
  // is passed over.
  for (e = e && e->parent ? vc::controller_entry(c, *e->parent) : nullptr; e;
       e = e->parent ? vc::controller_entry(c, *e->parent) : nullptr) {
    if (!e->widget || !(e->widget->scroll_metrics() || e->widget->clips_children() || e->layout_props.clip_children)) continue;
    if (const auto around = vc::controller_widget_bounds(c, e->id); around && !meets(*around)) return false;
  }
  return true;
}

std::vector<WidgetId> accessible_children(const vc::VantrelController& c, std::optional<WidgetId> parent) {
  std::vector<WidgetId> out;
  if (!parent) {
    collect(c, c.roots, out);
  } else if (const vc::MountedWidget* entry = vc::controller_entry(c, *parent)) {
    collect(c, entry->children, out);
  }
  return out;
}

// The reverse of collect(): climbs past ancestors without a role. No result means the widget sits
// at the top level or the id is unknown. Visibility is not checked here.
std::optional<WidgetId> accessible_parent(const vc::VantrelController& c, WidgetId id) {
  const vc::MountedWidget* entry = vc::controller_entry(c, id);
  while (entry && entry->parent) {
    entry = vc::controller_entry(c, *entry->parent);
    if (entry && has_role(*entry)) return entry->id;
  }
  return std::nullopt;
}

std::optional<WidgetId> accessible_at_or_above(const vc::VantrelController& c, WidgetId id) {
  const vc::MountedWidget* entry = vc::controller_entry(c, id);
  if (entry && has_role(*entry)) return id;
  return accessible_parent(c, id);
}

AccessibleNode accessible_node(const vc::VantrelController& c, WidgetId id) {
  const vc::MountedWidget* entry = vc::controller_entry(c, id);
  if (!entry || !entry->widget) return {};
  AccessibleNode node = entry->widget->accessible();
  if (decoration(*entry, node.role)) return {};
  if (node.name.empty() && is_control(node.role)) {
    // A control drawn as a box of labels is named by them; one whose label
    // sits beside it, alone with it in a row, by that label.
    node.name = label_texts(c, id);
    // A nameless check box in a row with the label "Wrap" becomes "Wrap"; with a second check box
    // in that row the search returns nothing and the name stays empty.
    if (node.name.empty() && entry->parent) node.name = label_texts(c, *entry->parent, id);
    return node;
  }
  if (node.name.empty() && node.role == AccessibleRole::PageTabList) {
    // A dialog's tabs choose between its parts: they are read under its title.
    for (auto up = accessible_parent(c, id); up; up = accessible_parent(c, *up)) {
      // The widget pointer needs no check, because accessible_parent() returns only entries that
      // passed has_role(), which requires a widget.
      if (vc::controller_entry(c, *up)->widget->accessible().role != AccessibleRole::Dialog) continue;
      node.name = accessible_node(c, *up).name;
      break;
    }
    return node;
  }
  // From here on only a nameless dialog or menu is left; it takes the first non-empty label in
  // view beneath it as its title, not all of them joined.
  if (!node.name.empty() || (node.role != AccessibleRole::Dialog && node.role != AccessibleRole::Menu)) return node;
  std::vector<WidgetId> inside;
  vc::controller_collect_subtree(c, id, inside);
  for (const WidgetId child : inside) {
    const vc::MountedWidget* e = vc::controller_entry(c, child);
    if (!e || !e->widget || !vc::controller_in_view(c, child)) continue;
    AccessibleNode label = e->widget->accessible();
    if (label.role == AccessibleRole::Label && !label.name.empty()) {
      node.name = std::move(label.name);
      break;
    }
  }
  return node;
}

std::vector<vantrel_widgets::AccessibleCell> accessible_cells_of(vc::VantrelController& c, WidgetId id) {
  vantrel_widgets::VantrelWidget* w = vc::controller_widget(c, id);
  return w ? w->accessible_cells() : std::vector<vantrel_widgets::AccessibleCell>{};
}

std::optional<std::size_t> accessible_cell_at(vc::VantrelController& c, WidgetId id, std::array<float, 2> point) {
  const auto bounds = vc::controller_widget_bounds(c, id);
  if (!bounds) return std::nullopt;
  const auto cells = accessible_cells_of(c, id);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Cell bounds are relative to the widget, so they are shifted by its position before the test:
    // a cell at x 0.1 in a widget at x 0.5 is tested at 0.6. Where cells overlap, the first in the
    // list wins.
    if (cells[i].bounds.moved(bounds->x, bounds->y).contains(point[0], point[1])) return i;
  }
  return std::nullopt;
}

}  // namespace qim::vantrel_app::accessibility
