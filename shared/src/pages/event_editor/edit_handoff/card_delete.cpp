/*
 * Runs the "Delete" button of an event card: it turns away events that cannot be deleted yet, asks
 * for confirmation, and starts the deletion from the confirmation's button. A repeating event gets
 * a choice of scope, any other a plain question. Both ways end in finish_start, which closes the
 * dialogs or shows why the deletion was refused.
 */
#include "pages/event_editor/edit_handoff/card_delete.h"

#include "core/horlane/client_state.h"
#include "core/horlane/waiting_rows.h"
#include "languages/ui_text.h"
#include "pages/event_editor/edit_handoff/scope_chooser.h"
#include "pages/event_editor/event_delete/event_delete_task.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
using core::horlane::edit_context::EditScope;

namespace {

dlg::DialogButton cancel_button() {
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  return cancel;
}

// Both dialogs go once the deletion started; a refusal is said instead.
void finish_start(const std::optional<std::string>& refused, dlg::OverlayHandle& handle, OverlayId confirm,
                  OverlayId card) {
  // The confirmation goes in either case, so a refusal message does not open on top of it. After a
  // refusal the card stays open beneath the message.
  rt::overlay_close(handle, confirm);
  if (refused) {
    show_message_dialog(handle, languages::ui_text(texts::program::delete_event), *refused);
    return;
  }
  rt::overlay_close(handle, card);
}

}  // namespace

void event_view_delete_action(const EditorContext& context, const OverlayHandle& overlay, OverlayId card,
                              const CardDeleteTarget& target) {
  // A new event still waiting in the journal is dropped from it until a
  // send of it begins; then only once the services have answered.
  const auto session = core::horlane::snapshot_calendar_session();
  // Without a session a waiting event counts as not changeable, so the message is shown and no
  // confirmation opens.
  if (core::horlane::is_waiting_event_id(target.event_id) &&
      !(session && core::horlane::waiting_event_changeable(session->user_uuid, target.event_id))) {
    show_message_dialog(overlay, languages::ui_text(texts::program::delete_event),
                        languages::ui_text(texts::program::this_event_has_not));
    return;
  }
  dlg::DialogContent content;
  content.has_title = true;
  dlg::DialogButton remove;
  remove.label = languages::ui_text(texts::common::delete_);
  remove.is_default = true;
  if (target.repeating) {
    // Shared by the dropdown and the delete action, so the scope is read when the button is
    // tapped, not when the dialog is built. It starts at this event only, the narrowest choice.
    auto scope = std::make_shared<EditScope>(EditScope::This);
    content.title = languages::ui_text(texts::additional::delete_repeating_event);
    content.body = std::make_shared<ScopeDropdownContent>(
        std::array<std::string, 3>{languages::ui_text(texts::additional::this_event),
                                   languages::ui_text(texts::additional::this_and_following_events),
                                   languages::ui_text(texts::additional::all_events)},
        scope, overlay);
    // The button does not set closes, because finish_start closes the confirmation itself. The
    // card's id is captured since the callback receives only the confirmation's.
    remove.action = [context, target, scope, card](dlg::OverlayHandle& handle, dlg::OverlayId confirm, dlg::WidgetId) {
      finish_start(start_recurring_delete(context.calendars, context.delete_slot, target.event_id, *scope), handle,
                   confirm, card);
    };
    content.min_size = std::array<float, 2>{280, 0};
    content.max_size = std::array<float, 2>{440, 0};
  } else {
    content.title = languages::ui_text(texts::event::delete_event);
    content.body = languages::ui_text(texts::event::delete_this_event_permanently);
    // This path passes the target's series_id and calendar_id, whereas the repeating one passes
    // its event_id with the chosen scope.
    remove.action = [context, target, card](dlg::OverlayHandle& handle, dlg::OverlayId confirm, dlg::WidgetId) {
      finish_start(start_single_delete(context.calendars, context.delete_slot, target.series_id, target.calendar_id),
                   handle, confirm, card);
    };
  }
  content.buttons = {cancel_button(), std::move(remove)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::event_editor
