#pragma once
// "Edit Recurring Event": which occurrences an edit of a repeating event
// applies to. Edit goes on to the form (an occurrence of a device calendar
// edited alone) or to the load of the current version from Google.

#include "shell/dialogs/external_event_editor/external_event_editor.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

/// The scope a chooser option's value stands for: "all", "following",
/// anything else this occurrence alone.
ExternalEditScope scope_from_value(std::string_view value);

void open_scope_chooser(const ExternalEditorContext& context, const OverlayHandle& overlay,
                        const ExternalCalendar& calendar, const ExternalEvent& event, const EditorDay& day,
                        DialogPlace place);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
