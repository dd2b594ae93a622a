#pragma once
// Starting the load of the editor's stored reminder definitions; while the
// services do not answer, those this device keeps for the event.

#include "pages/event_editor/event_dialog/event_dialog_context.h"

namespace qim_app_shared::pages::event_editor {

/// Starts the load for the state's event row (nothing for a new event); a
/// refusal ("task already in progress") is kept as the load error.
void start_reminder_definitions_load(const EventDialogContext& context);

}  // namespace qim_app_shared::pages::event_editor
