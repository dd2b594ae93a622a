#pragma once
// Where an input button's texts come from. The framework carries only the
// English texts and knows no languages; the application, which owns the text
// table and the user's language setting, installs its source once at start,
// and gives a button texts of another language itself (with_texts).

#include <functional>

#include "vantrel_overlay/input_button/input_button_texts.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct InputButtonTextSource {
  /// Every text in the language the user's settings name now, asked on every
  /// `localize()` and every date-time dialog opened, so a changed setting
  /// reaches the next one; the views must live as long as the process.
  std::function<InputButtonTexts()> ui_texts;
};

/// Installed by the application at start, before any button is built (not
/// synchronised with readers); an empty source brings back the English texts.
void set_input_button_text_source(InputButtonTextSource source);
/// The installed source; its members are empty when none is installed.
const InputButtonTextSource& input_button_text_source();

}  // namespace qim::vantrel_widgets::vantrel_input_button
