/*
 * Translates a text into the currently loaded settings' language, returning an owned copy of the
 * result.
 */
#include "local_settings/ui_text.h"

#include "languages/translate.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::local_settings {

std::string ui_text(languages::TextId id) {
  return std::string(languages::translate(load_local_settings().language, id));
}

}  // namespace qim_app_shared::local_settings
