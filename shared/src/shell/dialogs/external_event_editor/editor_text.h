#pragma once
// The editor's UI texts in the current language, with the English text the
// caller gives when the language tables do not carry one yet.

#include <cstdint>
#include <string>

#include "languages/text_id.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

std::string ui_text(languages::TextId id, const char* english);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
