#pragma once
// Which items the text-selection menu shows after a long press on a text
// widget, and which go behind "More" when the window is too narrow.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

/// `kinds` are the widget's item kinds in its own order; kinds other than
/// 0..3 are skipped and "Paste" is offered only with text on the clipboard.
/// When the items do not fit `available_width`, at most two are kept
/// (preferring Copy, Paste, Cut, Select All) and "More" takes the rest.
SelectionMenuPlan plan_text_selection_menu(const std::vector<std::uint8_t>& kinds, bool clipboard_has_text,
                                           const MeasureLabels& measure, float available_width);

const char* text_selection_menu_label(SelectionMenuKind kind);

}  // namespace qim::vantrel_app::runtime
