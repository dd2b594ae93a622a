#pragma once
// The parts of a selection report that every text widget fills alike: the
// commands the selection menu offers, and the box the menu is placed by.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_text_input {

/// In menu order: Copy and Cut with a copyable selection (Cut only when editable),
/// Paste when editable, SelectAll with some text, ClearSelection with a selection.
std::vector<TextCommand> offered_commands(bool has_selection, bool copyable, bool editable, bool has_text);
/// The union of the highlight rectangles, or the caret without any.
std::optional<Rect> selection_bounds(const std::vector<Rect>& rects, const std::optional<Rect>& caret);

}  // namespace qim::vantrel_widgets::vantrel_text_input
