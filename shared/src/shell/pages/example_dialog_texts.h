#pragma once
// The sample dialog the app menu offers with its documents, read in the UI
// language when the views are built.

#include <cstdint>
#include <string>

#include "languages/language.h"

namespace qim_app_shared::shell::pages {

struct ExampleDialogTexts {
  std::string label;        // the menu entry
  std::uint16_t value = 1536;
  std::uint8_t first_option = 1;
  std::string close_label;
  std::uint8_t second_option = 255;
  std::uint8_t third_option = 1;
  std::string title;
  std::string body;
};

ExampleDialogTexts example_dialog_texts(languages::Language language);

}  // namespace qim_app_shared::shell::pages
