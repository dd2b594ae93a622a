#pragma once
// The close checks of the event editor's dialog: its form and reminders
// against what they were when the editor opened, and "Discard changes?"
// when they differ.

#include "pages/event_editor/event_dialog/event_dialog_context.h"
#include "pages/event_editor/event_messages/discard_confirmation.h"

namespace qim_app_shared::pages::event_editor {

EditorCloseChecks editor_close_checks(const EventDialogContext& context);

}  // namespace qim_app_shared::pages::event_editor
