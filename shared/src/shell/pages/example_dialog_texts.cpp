/*
 * Looks up four strings in one language and returns copies the caller owns. The numeric fields
 * keep the struct's defaults, and a later language change needs a new call.
 */
#include "shell/pages/example_dialog_texts.h"

#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::pages {

ExampleDialogTexts example_dialog_texts(languages::Language language) {
  const auto text = [language](languages::TextId id) { return std::string(languages::translate(language, id)); };
  ExampleDialogTexts t;
  t.label = text(texts::navigation::test);
  t.close_label = text(texts::common::close);
  t.title = text(texts::additional::example_dialog);
  t.body = text(texts::additional::this_is_a_sample);
  return t;
}

}  // namespace qim_app_shared::shell::pages
