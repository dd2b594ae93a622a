#include "shell/pages/example_dialog_texts.h"

#include "languages/translate.h"

namespace qim_app_shared::shell::pages {

ExampleDialogTexts example_dialog_texts(languages::Language language) {
  const auto text = [language](std::uint32_t section, std::uint32_t id) {
    return std::string(languages::translate(language, section, id));
  };
  ExampleDialogTexts t;
  t.label = text(0, 12);
  t.close_label = text(1, 1);
  t.title = text(20, 134);
  t.body = text(20, 135);
  return t;
}

}  // namespace qim_app_shared::shell::pages
