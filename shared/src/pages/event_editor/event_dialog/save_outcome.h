#pragma once
// A finished save, applied on the UI thread: the store gets the saved event at
// once (or reloads the window when a series changed), the form takes the new
// id, version and series details, the reminders state the saved list, and the
// dialog closes or says what was not saved.

#include "pages/event_editor/event_dialog/event_dialog_context.h"

namespace qim_app_shared::pages::event_editor {

/// Key of an event for change tracking: its series when it has one, else
/// its id.
std::string event_series_key(const core::horlane::Event& event);

/// The sentence the user reads for a save that saved nothing, in the UI
/// language.
std::string save_refusal_text(SaveRefusal refusal);

/// Takes the save result of `context` (nothing when none waits) and applies it.
void apply_save_outcome(const EventDialogContext& context);

}  // namespace qim_app_shared::pages::event_editor
