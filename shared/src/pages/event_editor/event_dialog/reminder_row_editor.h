#pragma once
// The small "Add"/"Edit" dialog in which one reminder is composed: audience,
// delivery, importance and its timing, checked as a whole list on Set.

#include <optional>

#include "pages/event_editor/event_dialog/event_dialog_context.h"

namespace qim_app_shared::pages::event_editor {

/// Opens the row editor for a new reminder (no index) or the own reminder at
/// `index`; nothing while a save runs or the reminders are not usable.
void open_reminder_row_editor(const EventDialogContext& context, std::optional<std::size_t> index);

}  // namespace qim_app_shared::pages::event_editor
