#pragma once
// Which items the text-selection menu shows after a long press on a text
// widget, and which go behind "More" when the window is too narrow.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_app::runtime {

enum class SelectionMenuKind : std::uint8_t { Copy = 0, Cut = 1, Paste = 2, SelectAll = 3, More = 5 };

struct SelectionMenuItem {
  std::string label;
  SelectionMenuKind kind;
  bool operator==(const SelectionMenuItem&) const = default;
};

struct SelectionMenuPlan {
  std::vector<SelectionMenuItem> items;        // shown, in order; "More" last when present
  std::vector<SelectionMenuKind> overflow;     // the kinds "More" carries
  bool operator==(const SelectionMenuPlan&) const = default;
};

/// Measures labels at the window's scale: one width per label, in order.
using MeasureLabels = std::function<std::vector<float>(const std::vector<std::string>& labels)>;

/// `commands` are the widget's offered commands in its own order; clearing
/// the selection has no item, and "Paste" is offered only with text on the
/// clipboard. When the items do not fit `available_width`, at most two are
/// kept (preferring Copy, Paste, Cut, Select All) and "More" takes the rest.
SelectionMenuPlan plan_text_selection_menu(const std::vector<vantrel_widgets::TextCommand>& commands,
                                           bool clipboard_has_text, const MeasureLabels& measure,
                                           float available_width);

const char* text_selection_menu_label(SelectionMenuKind kind);
/// The command an item gives to the text widget; none for "More".
std::optional<vantrel_widgets::TextCommand> text_command_of(SelectionMenuKind kind);

}  // namespace qim::vantrel_app::runtime
