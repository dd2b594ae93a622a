#include "local_settings/ui_text.h"

#include "languages/translate.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::local_settings {

std::string ui_text(std::uint32_t section, std::uint32_t id) {
  return std::string(languages::translate(load_local_settings().language, section, id));
}

}  // namespace qim_app_shared::local_settings
