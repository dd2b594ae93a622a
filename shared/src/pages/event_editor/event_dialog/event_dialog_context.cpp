/*
 * Answers whether group reminders may be edited, preferring the permission loaded with the
 * reminders. While that is Unknown, the role in the calendar store decides; a calendar the store
 * does not have counts as no permission.
 */
#include "pages/event_editor/event_dialog/event_dialog_context.h"

#include "core/horlane/calendar.h"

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
  const auto calendar = context.editor.calendars.calendar(context.draft->copy().calendar_id);
  if (!calendar) return false;
  const std::string& role = calendar->role;
  return role == "owner" || role == "admin";
}

}  // namespace qim_app_shared::pages::event_editor
