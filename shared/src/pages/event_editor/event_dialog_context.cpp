/*
 * Decides whether group reminders may be managed: a known permission settles it, and an unknown
 * one falls back to the calendar row.
 */
#include "pages/event_editor/event_dialog_context.h"

namespace qim_app_shared::pages::event_editor {

bool can_manage_group_reminders(const EventDialogContext& context) {
  switch (context.reminders->group_permission) {
    case GroupPermission::Yes:
      return true;
    case GroupPermission::No:
      return false;
    case GroupPermission::Unknown:
      break;
  }
  const auto row = context.editor.calendars.calendar_row(context.draft->copy().calendar_id);
  // Index 15 is read below, so shorter rows are refused.
  if (!row || row->size() < 16) return false;
  return (*row)[15] == "owner" || (*row)[15] == "admin";
}

}  // namespace qim_app_shared::pages::event_editor
