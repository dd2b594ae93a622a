/*
 * Looks a text up in the frame's current language on each call and returns an owned copy of it.
 */
#include "shell/dialogs/calendar/external/external_texts.h"

#include "languages/translate.h"
#include "languages/ui_text.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

std::string external_text(languages::TextId id) {
  const auto language = languages::frame_language();
  return std::string(languages::translate(language, id));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
