/*
 * Asks for confirmation and then starts the deletion that matches the form's edit scope. The
 * question and the deletion each read the form separately, the first when the confirmation opens
 * and the second when its delete button is pressed. Starting goes through the delete slot shared
 * with the calendar pages, and a returned text means it was refused.
 */
#include "pages/event_editor/event_dialog/editor_delete.h"

#include "languages/ui_text.h"
#include "pages/event_editor/event_delete/event_delete_task.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace del = core::horlane::event_delete;

namespace {

// Starts the deletion the form asks for; the text of a refusal.
std::optional<std::string> start_deletion(const EventDialogContext& context, const EventDraft& d) {
  // A form without an occurrence is a plain event and goes by its own id. With scope All the
  // series id takes that place, so the whole series is deleted as one event.
  const EditorContext& editor = context.editor;
  if (!d.occurrence) {
    return start_single_delete(editor.calendars, editor.delete_slot, d.event_id.value_or(""), d.calendar_id);
  }
  const auto& o = *d.occurrence;
  if (o.edit_scope == EditScope::All) {
    return start_single_delete(editor.calendars, editor.delete_slot, o.series_id, d.calendar_id);
  }
  // With `following` left at nullopt the request covers this one occurrence, named by its series
  // id and start.
  del::OccurrenceDeleteRequest request{d.calendar_id, o.series_id, d.event_id.value_or(""), o.occurrence_start,
                                       o.exception_revision, std::nullopt};
  // Following keeps the occurrence's data and adds the range request, which carries the series
  // revision instead of the exception's.
  if (o.edit_scope == EditScope::Following) {
    request.following = del::FollowingDeletionRequest{d.calendar_id, o.series_id, o.occurrence_start, o.series_revision};
  }
  return start_occurrence_delete(editor.calendars, editor.delete_slot, std::move(request));
}

}  // namespace

// Checks the event id first, so a form without one gives an empty text whatever its scope, and
// open_delete_confirmation then opens nothing.
std::string delete_question(const EventDraft& d) {
  if (!d.event_id || d.event_id->empty()) return {};
  if (d.occurrence && d.occurrence->edit_scope == EditScope::Following)
    return languages::ui_text(texts::additional::delete_this_and_all);
  if (d.occurrence && d.occurrence->edit_scope == EditScope::All)
    return languages::ui_text(texts::event::delete_this_recurring_series);
  return languages::ui_text(texts::event::delete_this_event_permanently);
}

void open_delete_confirmation(const EventDialogContext& context, OverlayId editor_dialog) {
  if (*context.save_in_flight) return;
  const std::string question = delete_question(context.draft->copy());
  if (question.empty()) return;
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::event::delete_event);
  content.has_title = true;
  content.body = question;
  content.padding = rt::Insets{12, 12, 12, 12};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton remove;
  remove.label = languages::ui_text(texts::common::delete_);
  // This button does not set `closes`: a refusal leaves the confirmation and the editor open
  // beneath the message, and only a started deletion closes both, the confirmation first.
  remove.action = [context, editor_dialog](dlg::OverlayHandle& handle, dlg::OverlayId confirm, dlg::WidgetId) {
    // The form as it is now decides what goes.
    if (auto refused = start_deletion(context, context.draft->copy())) {
      show_message_dialog(handle, languages::ui_text(texts::program::delete_event), *refused);
      return;
    }
    rt::overlay_close(handle, confirm);
    rt::overlay_close(handle, editor_dialog);
  };
  content.buttons = {std::move(cancel), std::move(remove)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(context.overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::event_editor
