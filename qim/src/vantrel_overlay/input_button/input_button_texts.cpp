#include "vantrel_overlay/input_button/input_button_texts.h"

#include "vantrel_overlay/input_button/input_button_text_source.h"

namespace qim::vantrel_widgets::vantrel_input_button {

InputButtonTexts InputButtonTexts::english() { return InputButtonTexts{}; }

InputButtonTexts InputButtonTexts::for_language(std::uint8_t language) {
  const InputButtonTextSource& source = input_button_text_source();
  return source.texts ? source.texts(language) : english();
}

InputButtonTexts InputButtonTexts::for_ui_language() {
  const InputButtonTextSource& source = input_button_text_source();
  if (!source.texts || !source.ui_language) return english();
  return source.texts(source.ui_language());
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
