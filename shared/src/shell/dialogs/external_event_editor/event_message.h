#pragma once
// How every editor error reaches the user: a dialog titled "Event" with the
// error's own text and one "Close".

#include <string>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

void show_event_message(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string text);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
