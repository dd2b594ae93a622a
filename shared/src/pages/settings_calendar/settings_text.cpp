/*
 * Translates a text id with the language that languages::frame_language() returns at that call,
 * into an owned string.
 */
#include "pages/settings_calendar/settings_text.h"

#include "languages/translate.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::settings_calendar {

std::string settings_text(languages::TextId id) {
  const auto language = languages::frame_language();
  return std::string(languages::translate(language, id));
}

}  // namespace qim_app_shared::pages::settings_calendar
