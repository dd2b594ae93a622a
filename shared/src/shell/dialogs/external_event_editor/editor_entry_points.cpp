/*
 * Turns requests from the event card and the calendar drawer into calls of
 * ExternalEventEditor::open. Both paths work out today's date in a zone and pass date and zone
 * together; an edit brings an event id and the card's place, an add brings no id and a default
 * place.
 */
#include "shell/dialogs/external_event_editor/editor_entry_points.h"

#include "shell/dialogs/external_event_editor/editor_load_slots.h"
#include "shell/dialogs/external_event_editor/new_event_times.h"
#include "shell/drawers/calendar_drawer_rows.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

void edit_external_event_action(const ExternalEditorContext& context, const OverlayHandle& overlay,
                                const std::string& calendar_id, const std::string& event_id, const std::string& zone,
                                OverlayId card) {
  ExternalEventEditor::open(context, overlay, calendar_id, event_id, EditorDay{today_in_zone(zone), zone},
                            DialogPlace{true, card});
}

void bind_add_external_event(shell::drawers::CalendarDrawerActions& actions, const ExternalEditorContext& context,
                             const OverlayHandle& overlay, std::function<std::string()> zone) {
  // The lambda captures by value, so it can run after this function has returned. The zone is
  // asked for at each run, and an empty getter means UTC.
  actions.add_external_event = [context, overlay, zone = std::move(zone)](const std::string& calendar_id) {
    const std::string name = zone ? zone() : std::string("UTC");
    ExternalEventEditor::open(context, overlay, calendar_id, std::nullopt, EditorDay{today_in_zone(name), name}, {});
  };
}

bool external_editor_needs_frame(const ExternalEditorContext& context) {
  // The load check comes first, so its pruning of gone slots runs on every call.
  return editor_load_slots_need_frame() || context.save_slot->has_result();
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
