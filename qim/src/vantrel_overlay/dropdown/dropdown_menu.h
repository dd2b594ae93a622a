#pragma once
// The menu a plain dropdown opens: one row per option, sized from the
// control height, anchored below the field.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_overlay/dropdown/dropdown_option.h"

namespace qim::vantrel_widgets::vantrel_dropdown {

class VantrelDropdown;

struct DropdownMenuSize {
  float row_height = 44.0f;
  float height = 0.0f;                    // rows, 4 px between them, 8 px above and below
  std::array<float, 2> preferred{}, minimum{};  // a preferred width of 0 takes the anchor's; at least 3 rows high
};

/// Logical px; `field_width` is the dropdown's last arranged width (0 before one).
DropdownMenuSize dropdown_menu_size(std::size_t count, float control_height, std::optional<float> menu_width,
                                    bool menu_width_auto, float field_width);

/// One row per option: enabled options choose, disabled ones are captions.
vantrel_overlay::menu::OverlayMenu dropdown_menu(const VantrelDropdown& dropdown, float row_height);

}  // namespace qim::vantrel_widgets::vantrel_dropdown
