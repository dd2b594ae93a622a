#pragma once
// How wide a single-line field must be to show its line without cutting it:
// the placeholder of an empty field, or the text of a read-only one, which
// the user cannot scroll through by moving the caret.

#include <optional>

namespace qim::vantrel_widgets::vantrel_text_input {

class VantrelTextInput;

/// Called by dialogs sizing themselves to their fields and by layout checks;
/// the width in logical px, padding and icon area included. None when the
/// line may scroll (an editable field with text) or wraps (multi-line).
std::optional<float> text_input_whole_line_width(const VantrelTextInput& input);

}  // namespace qim::vantrel_widgets::vantrel_text_input
