/*
 * Asks for confirmation and then starts deleting the editor's event as a background task. The
 * request is copied into the confirmation's button, which passes it on to
 * start_editor_event_delete. That picks the series or the single delete, both run in the context's
 * save_slot. Closing the dialogs means the delete has started, not that it has finished.
 */
#include "shell/dialogs/calendar/external/editor_event_delete.h"

#include "external_calendars/session.h"
#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

namespace ec = external_calendars;
namespace dlg = qim::vantrel_overlay::dialog;

namespace {

// The session and the store are fetched before the launch, so their errors return at once and can
// be shown over the open dialogs. An error in the task itself comes later, through the slot.
qim::Result<void> start_series_delete(const EditorDeleteRequest& request) {
  auto owner = ec::external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto store = ec::ExternalCalendarStore::open(*request.context.stores);
  if (!store) return tl::unexpected(store.error());
  // The task gets copies of all it uses, since it can still be running when the request is gone.
  return client_task::launch_task(request.context.save_slot,
                                  languages::ui_text(texts::program::deleting_repeating_event),
                                  [calendar_id = request.calendar_id, event = request.event, owner = *owner,
                                   store = *store]() -> client_task::TaskResult<bool> {
                                    auto deleted = ec::delete_repeating_google_event(calendar_id, event, owner, store);
                                    // The slot's result carries its error as plain text, so just
                                    // the message is passed on.
                                    if (!deleted) return tl::unexpected(deleted.error().message);
                                    return true;
                                  });
}

}  // namespace

// following is tested first and wins if both flags are set.
std::string editor_delete_message(const EditorDeleteRequest& request) {
  if (request.following) return languages::ui_text(texts::additional::delete_this_occurrence_and);
  if (request.all) return languages::ui_text(texts::additional::delete_this_entire_repeating);
  return languages::ui_text(texts::event::delete_this_event_permanently);
}

void confirm_editor_event_delete(const EditorDeleteRequest& request,
                                 const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::event::delete_event);
  content.has_title = true;
  content.body = editor_delete_message(request);
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton remove;
  remove.label = languages::ui_text(texts::common::delete_);
  // This button does not set closes, as Cancel does: the confirmation has to stay when the start
  // fails, so start_editor_event_delete closes it.
  remove.action = [request](dlg::OverlayHandle& handle, dlg::OverlayId confirm, dlg::WidgetId) {
    start_editor_event_delete(request, handle, confirm);
  };
  content.buttons = {std::move(cancel), std::move(remove)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

void start_editor_event_delete(const EditorDeleteRequest& request,
                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                               qim::vantrel_overlay::runtime::OverlayId confirm) {
  // Either flag leads to the series delete; with both false the single event is deleted.
  const auto started = request.following || request.all
                           ? start_series_delete(request)
                           : ec::start_external_event_delete(*request.context.stores, request.context.save_slot,
                                                             request.event);
  // Both dialogs stay open behind the notice, so the user can try again or cancel.
  if (!started) {
    open_notice_dialog(overlay, languages::ui_text(texts::event::event), started.error().message);
    return;
  }
  qim::vantrel_overlay::runtime::overlay_close(overlay, confirm);
  qim::vantrel_overlay::runtime::overlay_close(overlay, request.editor);
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
