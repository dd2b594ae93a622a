#pragma once
// Where the selection toolbar and the two handle knobs go for a selection:
// the toolbar above the selection when it fits, else below, kept inside the
// window; each knob on the side where it does not cover the toolbar.

#include <array>
#include <optional>
#include <span>

#include "vantrel_widgets/vantrelTextSelectionMenu/selection_handle.h"

namespace qim::vantrel_widgets::vantrel_text_selection_menu {

struct MenuViewport {
  float width = 1.0f, height = 1.0f;  // physical px
  float scale = 1.0f;
  float inset_left = 0.0f, inset_right = 0.0f, inset_top = 0.0f, inset_bottom = 0.0f;  // logical px
  float bottom_inset = 0.0f;  // logical px kept free at the bottom (a keyboard)
};

/// Centre and size in logical px; origin at the window centre, y down.
struct MenuRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct TextSelectionPlacement {
  std::optional<std::array<float, 2>> start_point, end_point;  // window coordinates
  MenuRect menu;
  KnobSide start_side = KnobSide::Below, end_side = KnobSide::Below;
};

/// The anchor the toolbar is placed against: the bounds, else the first rect, else the caret bar.
std::optional<Rect> selection_anchor_rect(const SelectionInfo& info);

TextSelectionPlacement text_selection_menu_place(const SelectionInfo& info, const Rect& anchor,
                                                 std::span<const float> item_widths, const MenuViewport& viewport);

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
