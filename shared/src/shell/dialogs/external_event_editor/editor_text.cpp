/*
 * Looks a text up through the event editor page's function and returns the caller's English when
 * the missing-translation marker comes back.
 */
#include "shell/dialogs/external_event_editor/editor_text.h"

#include "languages/translate.h"
#include "pages/event_editor/editor_text.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

std::string ui_text(languages::TextId id, const char* english) {
  std::string text = pages::event_editor::editor_text(id);
  return text == languages::kMissingTranslation ? std::string(english) : text;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
