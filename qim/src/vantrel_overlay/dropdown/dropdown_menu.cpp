/*
 * Computes how large a plain dropdown's menu should be and builds its rows from the dropdown's
 * present state. Each enabled row copies its option and shares the selection and callback cells,
 * so its action ends in `dropdown_apply_choice` without touching the dropdown object.
 */
#include "vantrel_overlay/dropdown/dropdown_menu.h"

#include <algorithm>

#include "vantrel_overlay/dropdown/vantrel_dropdown.h"

namespace qim::vantrel_widgets::vantrel_dropdown {

namespace menu = vantrel_overlay::menu;

constexpr float kRowSpacing = 4.0f, kMenuPadding = 8.0f, kMinMenuWidth = 160.0f, kRowsAtLeast = 3.0f;

DropdownMenuSize dropdown_menu_size(std::size_t count, float control_height, std::optional<float> menu_width,
                                    bool menu_width_auto, float field_width) {
  DropdownMenuSize s;
  s.row_height = std::max(control_height, 1.0f);
  const auto n = static_cast<float>(count);
  // Five rows of 44 give 220 + 16 + 16 = 252. The max keeps an empty list from counting a negative
  // gap, leaving just the padding, 16.
  s.height = n * s.row_height + kRowSpacing * std::max(n - 1.0f, 0.0f) + 2 * kMenuPadding;
  // A given width is taken as it is, even below 160, and is also the minimum. An automatic one
  // stays 0. Otherwise the field's width counts, raised to 160, which covers a field not yet
  // arranged.
  float preferred = 0.0f, minimum = kMinMenuWidth;
  if (menu_width) {
    preferred = *menu_width;
    minimum = std::max(*menu_width, 1.0f);
  } else if (!menu_width_auto) {
    preferred = std::max(field_width, kMinMenuWidth);
  }
  s.preferred = {preferred, s.height};
  // A long list may be lower than its rows: the menu scrolls them. Three rows
  // stay in view however little room the window leaves.
  const float shown = std::min(n, kRowsAtLeast);
  // Ten rows of 44 prefer 492 but may go down to 132 + 8 + 16 = 156; a list of one or two rows has
  // its full height as the minimum.
  s.minimum = {minimum, shown * s.row_height + kRowSpacing * std::max(shown - 1.0f, 0.0f) + 2 * kMenuPadding};
  return s;
}

menu::OverlayMenu dropdown_menu(const VantrelDropdown& d, float row_height) {
  menu::OverlayMenu out;
  out.row_spacing = kRowSpacing;
  const std::int32_t current = *d.selected;
  for (std::size_t i = 0; i < d.options.size(); ++i) {
    const DropdownOption& o = d.options[i];
    if (!o.enabled) {
      out.items.emplace_back(menu::MenuLabelItem{o.label, row_height});
      continue;
    }
    menu::MenuActionItem item;
    item.label = o.label;
    item.toggled_label = d.keep_selection ? o.label : std::string{};
    item.style = d.item_style;
    item.style.font_size = d.item_text_size;
    item.style.line_height = d.item_line_height;
    if (o.colour) item.swatch = dropdown_swatch_colour(*o.colour);
    item.leading_icon = o.leading_icon;
    item.trailing_icon = o.trailing_icon;
    // The sign is tested before the cast because -1 stands for no choice.
    item.toggled = d.keep_selection && current >= 0 && static_cast<std::size_t>(current) == i;
    item.height = row_height;
    item.close_on_select = true;
    item.action = std::make_shared<std::function<void(menu::OverlayHandle&, menu::OverlayId, menu::WidgetId)>>(
        [selected = d.selected, on_change = d.on_change, keep = d.keep_selection, option = o, i](
            menu::OverlayHandle&, menu::OverlayId, menu::WidgetId) {
          dropdown_apply_choice(selected, on_change, keep, option, i);
        });
    out.items.emplace_back(std::move(item));
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_dropdown
