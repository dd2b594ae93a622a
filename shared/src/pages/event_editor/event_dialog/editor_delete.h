#pragma once
// The editor's "Delete": a confirmation whose question names what goes (the
// event, this and the following events, or the series), then the deletion
// that fits the form; both dialogs close once it started.

#include "pages/event_editor/event_dialog/event_dialog_context.h"

namespace qim_app_shared::pages::event_editor {

/// The question of the confirmation for this form; empty when there is
/// nothing to delete.
std::string delete_question(const EventDraft& draft);

/// Opens the confirmation over the editor `editor_dialog` (nothing while a
/// save runs or for a new event).
void open_delete_confirmation(const EventDialogContext& context, OverlayId editor_dialog);

}  // namespace qim_app_shared::pages::event_editor
