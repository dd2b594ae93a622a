#include "vantrel_overlay/input_button/input_button_texts.h"

#include "vantrel_overlay/input_button/input_button_text_source.h"

namespace qim::vantrel_widgets::vantrel_input_button {

InputButtonTexts InputButtonTexts::english() { return InputButtonTexts{}; }

InputButtonTexts InputButtonTexts::for_ui_language() {
  const InputButtonTextSource& source = input_button_text_source();
  return source.ui_texts ? source.ui_texts() : english();
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
