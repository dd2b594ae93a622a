#include "shell/dialogs/calendar/external/external_texts.h"

#include "languages/translate.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

std::string external_text(languages::TextId id) {
  const auto language = local_settings::load_local_settings().language;
  return std::string(languages::translate(language, id));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
