#pragma once
// Where the rest of the application reaches the editor: the event card's
// Edit for an event of a connected calendar, the drawer's add action on an
// external calendar's row, and the host's frame demand while a load or a
// save waits to be picked up.

#include <functional>
#include <string>

#include "shell/dialogs/external_event_editor/external_event_editor.h"

namespace qim_app_shared::shell::drawers {
struct CalendarDrawerActions;
}

namespace qim_app_shared::shell::dialogs::external_event_editor {

/// The card's Edit: the editor takes the card's place, opened on today in
/// `zone` (the zone the pages display).
void edit_external_event_action(const ExternalEditorContext& context, const OverlayHandle& overlay,
                                const std::string& calendar_id, const std::string& event_id, const std::string& zone,
                                OverlayId card);

/// Binds the drawer's add action: a new event on today in the zone
/// `zone()` names when the action runs.
void bind_add_external_event(shell::drawers::CalendarDrawerActions& actions, const ExternalEditorContext& context,
                             const OverlayHandle& overlay, std::function<std::string()> zone);

/// True while an editor load or the context's save holds a result.
bool external_editor_needs_frame(const ExternalEditorContext& context);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
