/*
 * Connects a Google account in a background task while a dialog tells the user that the program
 * waits for the browser. Starting a connect launches the task with its own cancel object, opens
 * the waiting dialog and records both in the shared wait state. Once the outcome has been taken
 * from the slot, finishing the wait closes that dialog and reports whether the attempt was
 * cancelled.
 */
#include "shell/dialogs/calendar/external/google_connect.h"

#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

// Blocks until the consent ends, so it belongs in a task. The calendar list is requested with the
// access just obtained.
client_task::TaskResult<GoogleConnected> google_connect_task(const google::GoogleConsentSettings& settings) {
  auto access = google::connect_google_account(settings);
  if (!access) return tl::unexpected(access.error().message);
  // The refresh token stays stored even when the listing fails.
  auto calendars = google::google_list_calendars(*access);
  if (!calendars) return tl::unexpected(calendars.error().message);
  return GoogleConnected{access->account, access->access_token, std::move(*calendars)};
}

namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;

// "Connecting Google Calendar..." under "Google Calendar", with a Cancel that
// stops the consent; closing it any other way stops it too.
rt::OverlayId open_connect_wait(const rt::OverlayHandle& overlay, const std::shared_ptr<google::ConsentCancel>& cancel) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_import::google_calendar);
  content.has_title = true;
  content.body = languages::ui_text(texts::program::connecting_google_calendar);
  dlg::DialogButton stop;
  stop.label = languages::ui_text(texts::common::cancel);
  // Cancel only signals the consent; the dialog stays until finish_google_connect_wait closes it
  // with the outcome.
  stop.closes = false;
  stop.action = [cancel](auto&, auto, auto) { cancel->cancel(); };
  content.buttons.push_back(std::move(stop));
  content.has_buttons = true;
  const rt::OverlayId id = dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
  rt::overlay_on_dismissed(overlay, id, [cancel] { cancel->cancel(); });
  return id;
}

}  // namespace

void start_google_connect(const GoogleConnectCells& cells, const rt::OverlayHandle& overlay, rt::OverlayId dialog) {
  rt::overlay_close(overlay, dialog);
  // A copy, so each attempt gets its own cancel object and the shared settings stay unchanged.
  google::GoogleConsentSettings settings = *cells.settings;
  auto cancel = std::make_shared<google::ConsentCancel>();
  settings.cancel = cancel;
  auto started =
      client_task::launch_task(cells.slot, languages::ui_text(texts::program::connecting_google_calendar),
                               [settings = std::move(settings)] { return google_connect_task(settings); });
  // A refusal returns before the wait state is touched: the attempt already running keeps its
  // dialog and its cancel.
  if (!started) {
    open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar), started.error().message);
    return;
  }
  // The browser may take minutes to come back: the wait shows from the press.
  const rt::OverlayId wait = open_connect_wait(overlay, cancel);
  std::lock_guard lock(cells.wait->mutex);
  // A waiting dialog still recorded is closed before its id is overwritten, as nothing could close
  // it by id afterwards.
  if (cells.wait->dialog) rt::overlay_close(overlay, *cells.wait->dialog);
  cells.wait->dialog = wait;
  cells.wait->cancel = std::move(cancel);
}

bool finish_google_connect_wait(GoogleConnectWait& wait, const rt::OverlayHandle& overlay) {
  std::lock_guard lock(wait.mutex);
  // Read before the close: the dialog's dismissal hook pulls the same cancel, so a later read
  // could mistake this close for the user's.
  const bool cancelled = wait.cancel && wait.cancel->cancelled();
  if (wait.dialog) rt::overlay_close(overlay, *wait.dialog);
  wait.dialog.reset();
  wait.cancel.reset();
  return cancelled;
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
