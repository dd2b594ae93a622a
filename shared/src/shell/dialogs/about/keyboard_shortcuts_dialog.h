#pragma once
// The list of the program's keyboard shortcuts the app menu opens: each
// shortcut's keys beside the name of what it does, in the UI language, read
// from the table the key handling acts on.

#include <string>
#include <vector>

#include "languages/language.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::about {

/// One line per shortcut, "keys – name", in the list's order.
std::vector<std::string> keyboard_shortcut_lines(languages::Language language);
/// Opens the read-only list in the UI language; Close and Escape close it.
void keyboard_shortcuts_dialog_open(const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::about
