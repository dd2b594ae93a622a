#pragma once
// The input button's texts from the application's text table.

#include "languages/language.h"

namespace qim::vantrel_widgets::vantrel_input_button {
struct InputButtonTexts;
}

namespace qim_app_shared::widget_adapters {

/// Every input button text in `language`, for a button that speaks another
/// language than the settings' (`with_texts`), such as a dialog built for a
/// task that carries its own.
qim::vantrel_widgets::vantrel_input_button::InputButtonTexts input_button_texts(languages::Language language);

/// Makes the input buttons read the text table in the language of the local
/// settings. Called once at start, before any window is built; tests that
/// look at translated button texts call it the same way.
void install_input_button_texts();

}  // namespace qim_app_shared::widget_adapters
