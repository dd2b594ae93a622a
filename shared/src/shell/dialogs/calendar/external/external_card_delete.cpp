/*
 * Deletes an external event from its card in three steps: a confirmation, the start of the delete
 * in the context's delete_slot, and a later look at the outcome. Only the event's id is carried
 * through the confirmation; the event itself is read from the store when the delete is pressed.
 * Errors before the start are shown at once, later ones when external_delete_step takes the
 * result.
 */
#include "shell/dialogs/calendar/external/external_card_delete.h"

#include "external_calendars/stored_events.h"
#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

namespace ec = external_calendars;
namespace dlg = qim::vantrel_overlay::dialog;

namespace {

// The lookup can fail in two ways: an error while reading, passed on as it is, or a read that
// finds no event, for instance because it went away while the confirmation was open. Both end
// before anything is started.
qim::Result<void> start_delete(const ec::ExternalEditorContext& context, const std::string& event_id) {
  auto store = ec::ExternalCalendarStore::open(*context.stores);
  if (!store) return tl::unexpected(store.error());
  auto event = ec::find_event(*store, event_id);
  if (!event) return tl::unexpected(event.error());
  if (!*event) return qim::fail("External event is unavailable");
  return ec::start_external_event_delete(*context.stores, context.delete_slot, std::move(**event));
}

}  // namespace

void external_event_delete_confirm(const ec::ExternalEditorContext& context, std::string event_id,
                                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                   qim::vantrel_overlay::runtime::OverlayId card) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::event::delete_event);
  content.has_title = true;
  content.body = std::string(languages::ui_text(texts::event::delete_this_event_permanently));
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton remove;
  remove.label = languages::ui_text(texts::common::delete_);
  remove.is_default = true;
  // The card's id travels along so that both dialogs can be closed once the delete has started.
  remove.action = [context, event_id = std::move(event_id), card](dlg::OverlayHandle& handle, dlg::OverlayId confirm,
                                                                  dlg::WidgetId) {
    confirm_external_event_delete(context, event_id, handle, confirm, card);
  };
  content.buttons = {std::move(cancel), std::move(remove)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

void confirm_external_event_delete(const ec::ExternalEditorContext& context, const std::string& event_id,
                                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                   qim::vantrel_overlay::runtime::OverlayId confirm,
                                   qim::vantrel_overlay::runtime::OverlayId card) {
  auto started = start_delete(context, event_id);
  // Neither dialog is closed on failure, so the choice is still there after the notice.
  if (!started) {
    open_notice_dialog(overlay, languages::ui_text(texts::additional::external_calendar), started.error().message);
    return;
  }
  qim::vantrel_overlay::runtime::overlay_close(overlay, confirm);
  qim::vantrel_overlay::runtime::overlay_close(overlay, card);
}

// Returns true once a result was taken, whether the delete worked or not, and false while there is
// none. Success shows nothing.
bool external_delete_step(const ec::ExternalEditorContext& context,
                          const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  auto result = context.delete_slot->take_result();
  if (!result) return false;
  // The outer level says that a result is there, the inner one whether it is a success.
  if (!*result) open_notice_dialog(overlay, languages::ui_text(texts::additional::external_calendar), result->error());
  return true;
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
