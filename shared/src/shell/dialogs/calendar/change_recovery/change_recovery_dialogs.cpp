/*
 * Turns the notice of an unconfirmed calendar change into a dialog and lets its buttons start a
 * recovery check. The notice is taken first, then the dialog is opened or updated, and last its id
 * is stored with the request id in the context's unconfirmed_dialogs. The buttons work from their
 * own copies of the context, owner and request id, because they are pressed after the opening call
 * has returned. recovery_dialogs packs the same functions into callbacks bound to one overlay
 * handle.
 */
#include "shell/dialogs/calendar/change_recovery/change_recovery_dialogs.h"

#include "core/horlane/client_state.h"
#include "core/horlane/journaled_change.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdSockets/screen_error.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::shell::dialogs::calendar::change_recovery {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace horlane = core::horlane;

namespace {

// The title the stored request carried, or "Calendar change".
std::string change_name(const horlane::HorlaneMutationRecord& record) {
  // The title is optional in the record, so the message always has a first line to show.
  return horlane::journaled_change_title(record).value_or(ui_text(texts::additional::calendar_change));
}

}  // namespace

OverlayId event_recovery_message_dialog(const OverlayHandle& overlays, const std::string& text) {
  return dlg::overlay_open_dialog(
      overlays, dlg::application_dialog_spec(),
      dlg::message_dialog_content(ui_text(texts::additional::calendar_change), text,
                                  {dlg::dialog_button(ui_text(texts::common::close), {}, true)}));
}

bool event_unconfirmed_change_dialog(std::shared_ptr<calendar_month::CalendarContext> context,
                                     const OverlayHandle& overlays, std::optional<OverlayId> replace) {
  auto session = horlane::snapshot_signed_in_session();
  if (!session) return false;
  // A copy of its own, since the button callbacks below keep it.
  const std::string owner = session->user_uuid;
  auto pending = horlane::unconfirmed_change_notice();
  // Returning before the clear leaves another user's notice where it is, to be offered once that
  // user is signed in.
  if (!pending || pending->record.owner != owner) return false;
  // Cleared before anything is shown, so a second call does not offer the same change again. From
  // here on the details come from pending.
  horlane::clear_unconfirmed_change(pending->record);

  // The failure as the log has it names addresses and operations: the user
  // reads its cause in the UI language.
  const std::string message = change_name(pending->record) + "\n\n" +
                              core::kd_sockets::screen_error_text(pending->error_text) + "\n\n" +
                              ui_text(texts::program::the_server_may_already);
  const std::string request_id = pending->record.request_uuid;
  // Starts the check for this request and tells whether it started: action 0 is the retry, 1 keeps
  // the current state. A failure to start is shown as a message over the dialogs. The dialog
  // argument is the unconfirmed-change dialog, also when the call comes from the confirmation.
  auto start = [context, owner, request_id](std::uint8_t action, rt::OverlayHandle& handle, rt::OverlayId dialog) {
    auto started = calendar_month::event_recovery_check_start(*context, owner, dialog, action, request_id);
    if (!started) event_recovery_message_dialog(handle, started.error().message);
    return started.has_value();
  };
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(dlg::dialog_button(ui_text(texts::common::close), {}, true));
  buttons.push_back(dlg::dialog_button(
      ui_text(texts::additional::retry_saved_change),
      [start](rt::OverlayHandle& h, rt::OverlayId id, rt::WidgetId) {
        // Closed only once the check has started; after a failure the dialog stays, so the user
        // can press again.
        if (start(0, h, id)) rt::overlay_close(h, id);
      },
      false));
  buttons.push_back(dlg::dialog_button(
      ui_text(texts::additional::keep_current_state),
      [start](rt::OverlayHandle& h, rt::OverlayId id, rt::WidgetId) {
        // Keeping the current state asks once more first, so this press starts nothing by itself.
        std::vector<dlg::DialogButton> confirm;
        confirm.push_back(dlg::dialog_button(ui_text(texts::common::cancel), {}, true));
        // The confirmation's own id is left unnamed on purpose of the call: start gets id, the
        // first dialog's, which is the one stored with the request.
        confirm.push_back(dlg::dialog_button(
            ui_text(texts::additional::keep_current_state),
            [start, id](rt::OverlayHandle& h2, rt::OverlayId, rt::WidgetId) { start(1, h2, id); }, true));
        dlg::overlay_open_dialog(
            h, dlg::application_dialog_spec(),
            dlg::message_dialog_content(ui_text(texts::additional::keep_the_current_calendar),
                                        ui_text(texts::additional::the_saved_change_may), std::move(confirm)));
      },
      false));
  auto content =
      dlg::message_dialog_content(ui_text(texts::additional::unconfirmed_calendar_change), message, std::move(buttons));
  content.min_size = std::array<float, 2>{300, 0};
  content.max_size = std::array<float, 2>{600, 0};
  OverlayId shown = 0;
  // An update keeps the dialog's id, so the replaced id is also the one to record; a new dialog
  // brings its own.
  if (replace) {
    dlg::overlay_update_dialog(overlays, *replace, dlg::application_dialog_spec(), std::move(content));
    shown = *replace;
  } else {
    shown = dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
  }
  // The collection is copied, changed and set back as a whole. With replace, the entry under that
  // id is overwritten and now names the new request.
  auto open_dialogs = context->unconfirmed_dialogs->get();
  open_dialogs[shown] = request_id;
  context->unconfirmed_dialogs->set(std::move(open_dialogs));
  return true;
}

calendar_month::RecoveryDialogs recovery_dialogs(std::shared_ptr<calendar_month::CalendarContext> context,
                                                 const OverlayHandle& overlays) {
  calendar_month::RecoveryDialogs d;
  // The callbacks hold the context and the overlay handle by value, so they stay usable after this
  // function returns.
  d.unconfirmed = [context, overlays](std::optional<std::uint64_t> replace) {
    return event_unconfirmed_change_dialog(context, overlays, replace);
  };
  d.message = [overlays](const std::string& text) { event_recovery_message_dialog(overlays, text); };
  d.close = [overlays](std::uint64_t dialog) { rt::overlay_close(overlays, dialog); };
  return d;
}

}  // namespace qim_app_shared::shell::dialogs::calendar::change_recovery
