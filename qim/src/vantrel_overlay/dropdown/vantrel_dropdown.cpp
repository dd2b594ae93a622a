/*
 * Implements the dropdown field: it tracks hover, press and focus, and answers a tap or a key by
 * opening a menu or a searchable list in the overlay runtime. The chosen index lives behind a
 * shared pointer that the list dialog receives too, so a choice made there reaches the field.
 * Options and overlay are set by chained calls before mounting. on_arranged then records the
 * rectangle and window size from which open_menu works out its width and anchor.
 */
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"

#include <algorithm>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_overlay/dropdown/dropdown_list_dialog.h"
#include "vantrel_overlay/dropdown/dropdown_menu.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace rt = vantrel_overlay::runtime;

// A rectangle's x and y are its centre, so each distance is compared with half the size. The edges
// count as inside.
bool inside(float x, float y, const Rect& local) {
  return std::abs(x - local.x) <= local.width / 2 && std::abs(y - local.y) <= local.height / 2;
}

}  // namespace

// Reads the theme once, so these values stay as they are if it changes later, whereas open_menu
// reads it anew each time. Sizes are held to at least 1, and a line is never lower than its text.
VantrelDropdown::VantrelDropdown() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const FieldStyle field = field_style_from_theme();
  m_control_height = std::max(t.row_height, 1.0f);
  m_field_text_size = std::max(t.body_text_size, 1.0f);
  m_field_line_height = std::max(t.line_height, m_field_text_size);
  item_text_size = m_field_text_size;
  item_line_height = m_field_line_height;
  item_style = vantrel_button::ButtonStyle::bordered_from_theme();
  border_style = field.border;
  focus_ring_style = field.focus_ring;
  fill_normal = field.fill;
  fill_hovered = field.hover_tint;
  fill_pressed = field.pressed_tint;
  text_colour = t.text_colour;
  placeholder_colour = t.text_secondary_colour;
  icon_colour = t.text_colour;
  chevron_colour = t.chevron_colour;
}

// Keeps the choice by index and resets it to -1 when the new list has no such entry. The reset
// goes through the shared pointer, so other holders see it, and on_change is not called.
VantrelDropdown VantrelDropdown::with_options(std::vector<DropdownOption> list) && {
  options = std::move(list);
  if (*selected < 0 || static_cast<std::size_t>(*selected) >= options.size()) *selected = -1;
  return std::move(*this);
}

VantrelDropdown VantrelDropdown::with_overlay(rt::OverlayHandle handle) && {
  overlay = std::move(handle);
  return std::move(*this);
}

// Checks the range on each call, because the shared index can be written from elsewhere. The
// pointer leads into options and does not survive a new list. A disabled option can be returned
// too.
const DropdownOption* VantrelDropdown::chosen() const {
  const std::int32_t i = *selected;
  if (i < 0 || static_cast<std::size_t>(i) >= options.size()) return nullptr;
  return &options[static_cast<std::size_t>(i)];
}

void VantrelDropdown::on_arranged(const Rect& rect, const LayoutContext& ctx) {
  arranged_rect = rect;
  // A scale of zero or less counts as 1, which keeps the divisions below defined. For a centre of
  // (0, 0.5) and a width of 0.5 in an 800 by 600 window at scale 1, the anchor gets x 0, y -150
  // and width 200.
  const float scale = ctx.scale > 0.0f ? ctx.scale : 1.0f;
  *anchor = rt::LogicalRect{rect.x * ctx.width / 2 / scale, -rect.y * ctx.height / 2 / scale,
                            rect.width * ctx.width / 2 / scale, rect.height * ctx.height / 2 / scale};
  // Kept because open_menu is given no layout context of its own.
  m_window = {ctx.width, ctx.height, scale};
}

bool VantrelDropdown::pointer_down(float x, float y, const Rect& local, const LayoutContext&) {
  if (!inside(x, y, local)) return false;
  hovered = pressed = true;
  return true;
}

// Hover and press both follow the pointer, so dragging out releases the pressed look and dragging
// back restores it. The result is true only when one of them changed.
bool VantrelDropdown::pointer_moved(float x, float y, const Rect& local, const LayoutContext&) {
  const bool in = inside(x, y, local);
  const bool changed = hovered != in || pressed != in;
  hovered = pressed = in;
  return changed;
}

bool VantrelDropdown::hover_moved(float x, float y, const Rect& local, const LayoutContext&) {
  const bool in = inside(x, y, local);
  // exchange stores the new state and hands back the old one, so the result is true only on
  // entering or leaving.
  return std::exchange(hovered, in) != in;
}

bool VantrelDropdown::pointer_cancel(const Rect&, const LayoutContext&) { return std::exchange(hovered, false); }

bool VantrelDropdown::pointer_leave() {
  const bool was = hovered || pressed;
  hovered = pressed = false;
  return was;
}

bool VantrelDropdown::pointer_up(float x, float y, const Rect& local, const LayoutContext&) {
  hovered = inside(x, y, local);
  pressed = false;
  return false;  // the tap follows a release inside the field
}

bool VantrelDropdown::set_focused(bool focus) { return std::exchange(focused, focus) != focus; }

// Without an overlay or an enabled option there is nothing to open, so the field is passed over by
// the focus.
bool VantrelDropdown::is_focusable() const {
  return overlay.has_value() && std::any_of(options.begin(), options.end(), [](const DropdownOption& o) { return o.enabled; });
}

bool VantrelDropdown::key_action(KeyAction action) {
  if (!focused || !overlay) return false;
  if (action != KeyAction::Enter && action != KeyAction::Space && action != KeyAction::Down) return false;
  hovered = pressed = false;
  // Passing true makes the menu open with a row focused, which a tap does not ask for.
  return searchable ? open_list_dialog() : open_menu(true);
}

bool VantrelDropdown::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!inside(x, y, local)) return false;
  // Cleared before the overlay check, so the pressed look ends even when nothing can open.
  hovered = pressed = false;
  if (!overlay) return false;
  return searchable ? open_list_dialog() : open_menu();
}

// Hands the dialog a copy of the options, so a list set later does not alter an open dialog.
// Returns false when no option is enabled.
bool VantrelDropdown::open_list_dialog() {
  auto enabled = std::make_shared<std::vector<std::size_t>>();
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Keeps original positions: with the second of three options disabled the list is {0, 2}.
    if (options[i].enabled) enabled->push_back(i);
  }
  if (enabled->empty()) return false;
  DropdownListRequest request;
  request.options = std::make_shared<const std::vector<DropdownOption>>(options);
  request.enabled_indices = std::move(enabled);
  // A separate number that starts at the current choice. Picking a row can change it without
  // touching the field's own index.
  request.pending = std::make_shared<std::int32_t>(*selected);
  request.selected = selected;
  request.on_change = on_change;
  request.keep_selection = keep_selection;
  request.title = dialog_title.empty() ? label : dialog_title;
  request.search_placeholder = search_placeholder;
  request.confirm_text = confirm_text;
  (void)vantrel_overlay::dialog::overlay_open_dialog(*overlay, dropdown_list_dialog_spec(),
                                                     dropdown_list_dialog_content(request));
  return true;
}

bool VantrelDropdown::open_menu(bool by_keys) {
  if (options.empty()) return false;
  // Half the window width turns the normalised width into pixels: 0.5 * 800 / 2 = 200 at scale 1.
  // It is 0 before the first layout.
  const float field_width = arranged_rect ? arranged_rect->width * m_window[0] / 2 / m_window[2] : 0.0f;
  const DropdownMenuSize size = dropdown_menu_size(options.size(), m_control_height, menu_width, menu_width_auto,
                                                   field_width);
  if (arranged_rect) {
    const float s = m_window[2];
    rt::LogicalRect r{arranged_rect->x * m_window[0] / 2 / s, -arranged_rect->y * m_window[1] / 2 / s,
                      arranged_rect->width * m_window[0] / 2 / s, arranged_rect->height * m_window[1] / 2 / s};
    if (icon_mode) {
      // For an icon the anchor shrinks to a strip 1 wide at the left edge, centre or right edge.
      // With a width of 200 it moves by -100, 0 or 100. The alignment is capped at 2 to stay
      // within the array.
      const float offsets[3] = {-r.width / 2, 0.0f, r.width / 2};
      r.x += offsets[std::min<std::uint8_t>(menu_alignment, 2)];
      r.width = 1.0f;
    }
    *anchor = r;
  }
  rt::OverlayAnchor menu_anchor = anchor;
  // The menu normally hangs on the mounted widget itself. The rectangle serves for an icon, or
  // when the widget has no id yet.
  if (!(icon_mode && arranged_rect) && own_id) menu_anchor = rt::AnchorWidget{*own_id};

  const vantrel_theme::Theme t = vantrel_theme::theme();
  rt::OverlaySpec spec;
  rt::Anchored placement;
  placement.margins = {menu_margins[0], menu_margins[1], menu_margins[2], menu_margins[3]};
  placement.preferred_size = size.preferred;
  placement.min_size = size.minimum;
  placement.anchor = menu_anchor;
  placement.gap = 6.0f;
  placement.side = rt::AnchorSide::Below;
  placement.align = static_cast<rt::AnchorAlign>(std::min<std::uint8_t>(menu_alignment, 2));
  spec.placement = placement;
  spec.scrim_colour = {0, 0, 0, 0};
  spec.decoration.fill = t.menu_fill;
  spec.decoration.decoration = WidgetDecoration::uniform(t.menu_border, 1.0f, std::max(t.menu_radius, 0.0f));
  spec.corner_radii = {t.corner_radius, t.corner_radius, t.corner_radius, t.corner_radius};
  // The 8 above and the 8 below are the 16 that the menu's height includes.
  spec.padding = {8, 8, 8, 8};
  spec.root_input_mode = 2;
  spec.surface_kind = rt::SurfaceKind::DropdownMenu;
  spec.z_base = 1000;
  spec.modal = false;
  // The menu is not modal and its scrim is transparent, but a tap outside still closes it.
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;
  // The list is read under the dropdown's title, not under its choice.
  spec.accessible_name = !dialog_title.empty() ? dialog_title : !label.empty() ? label : hint;
  vantrel_overlay::menu::OverlayMenu menu = dropdown_menu(*this, size.row_height);
  if (by_keys) {
    const auto first = std::find_if(options.begin(), options.end(), [](const DropdownOption& o) { return o.enabled; });
    const DropdownOption* current = chosen();
    // The chosen row gets the focus if it is enabled, otherwise the first enabled one. With
    // nothing chosen and the first option disabled, that is index 1 if the second is enabled.
    menu.focus_on_open = current && current->enabled ? static_cast<std::size_t>(*selected)
                                                     : static_cast<std::size_t>(first - options.begin());
  }
  (void)vantrel_overlay::menu::overlay_open_menu(*overlay, std::move(spec), std::move(menu));
  return true;
}

AccessibleNode VantrelDropdown::accessible() const {
  AccessibleNode node{.role = AccessibleRole::ComboBox};
  const DropdownOption* option = chosen();
  node.name = option && !option->label.empty() ? option->label : !label.empty() ? label : hint;
  // The hint is added as a description only when it is not already the name, so it is not read
  // twice.
  if (node.name != hint) node.description = hint;
  node.pressed = pressed;
  return node;
}

}  // namespace qim::vantrel_widgets::vantrel_dropdown
