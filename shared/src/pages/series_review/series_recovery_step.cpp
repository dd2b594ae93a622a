/*
 * Carries a failed or pending Google series change from the recovery task to the user and back.
 * series_recovery_step first takes a finished result and only then considers starting the
 * automatic task. A failure opens the review, whose buttons start the task again with the change's
 * operation id, and that outcome returns through the same slot in a later step. The button
 * handlers copy SeriesRecoveryCells, but its members are shared pointers, so handlers and page
 * work on one slot, one carried dialog id and one remembered account.
 */
#include "pages/series_review/series_recovery_step.h"

#include "core/kdSockets/runtime_services.h"
#include "external_calendars/local_id.h"
#include "external_calendars/session.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/series_review/series_review_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::pages::series_review {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace ec = external_calendars;

dlg::DialogContent message(std::string title, std::string text, std::vector<dlg::DialogButton> buttons, bool wide) {
  dlg::DialogContent content = dlg::message_dialog_content(std::move(title), std::move(text), std::move(buttons));
  if (wide) {
    content.min_size = std::array<float, 2>{300, 0};
    content.max_size = std::array<float, 2>{600, 0};
  }
  return content;
}

// Gives an empty name when there is no store cache, the store doesn't open, the lookup fails or
// the calendar isn't cached; series_review_texts then puts the general Google Calendar wording in
// its place.
std::string calendar_name(const SeriesRecoveryCells& cells, const ec::google_series::Operation& op) {
  if (!cells.stores) return {};
  auto store = ec::ExternalCalendarStore::open(*cells.stores);
  if (!store) return {};
  auto found = store->find_calendar(ec::external_local_id(ec::ExternalKind::Google, "calendar", op.account, op.calendar_id));
  return found && *found ? (*found)->name : std::string();
}

// The signed-in account still owns the reviewed change.
bool still_owner(const std::string& owner) {
  // No session counts as a different owner, so the review's actions are refused after a sign-out
  // as well.
  auto session = ec::external_calendar_session();
  return session && *session == owner;
}

// Starts the task for the reviewed change; the carried dialog then closes
// with the task's success.
bool start_for(const SeriesRecoveryCells& cells, const rt::OverlayHandle& handle, const std::string& operation_id,
               ec::RecoveryMode mode, std::optional<std::uint64_t> carried) {
  auto started = cells.stores ? ec::start_external_recovery_task(*cells.stores, cells.slot, operation_id, mode)
                              : qim::Result<void>(qim::fail("External calendars require an account"));
  // A task that can't start is reported at once, and false tells the button handlers to leave
  // their dialogs open so the user can try again.
  if (!started) {
    recovery_error_dialog(handle, started.error().message);
    return false;
  }
  // Stored only after a successful start. The step that takes this task's result reads the id back
  // and closes that dialog on success.
  if (carried) cells.dialog_to_close->set(carried);
  return true;
}

}  // namespace

OverlayId recovery_error_dialog(const OverlayHandle& overlays, const std::string& text) {
  return dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(),
                                  message(ui_text(texts::additional::google_calendar), text,
                                          {dlg::dialog_button(ui_text(texts::common::close), {}, true)}, false));
}

qim::vantrel_overlay::dialog::DialogContent series_review_dialog_content(
    const SeriesRecoveryCells& cells, const ec::google_series::PendingSeriesChange& review,
    std::optional<std::uint64_t> carried) {
  const auto& op = review.operation;
  const SeriesReviewTexts texts = series_review_texts(op, review.series_changed, calendar_name(cells, op), languages::frame_language());
  // Copied because `op` refers into `review`, which the caller may drop while the dialog and its
  // handlers live on.
  const std::string owner = op.owner, operation_id = op.operation_id;

  std::vector<dlg::DialogButton> buttons;
  // The order is fixed: "Later" is 0, and without a conflict "Try again" is 1 and stop is 2. With
  // a conflict there are only two buttons and stop moves to 1.
  buttons.push_back(dlg::dialog_button(ui_text(texts::additional::later), {}, true));
  if (texts.offers_retry) {
    buttons.push_back(dlg::dialog_button(
        ui_text(texts::additional::try_again),
        [cells, owner, operation_id, carried](rt::OverlayHandle& h, rt::OverlayId id, rt::WidgetId) {
          // The owner is compared when the button is pressed, not when the dialog is built, since
          // the account can change while the review is open.
          if (!still_owner(owner)) return rt::overlay_close(h, id);
          if (start_for(cells, h, operation_id, ec::RecoveryMode::Finish, carried)) rt::overlay_close(h, id);
        },
        false));
  }
  // Stop doesn't start the task yet. It opens a confirmation on top and hands over the review's
  // own id, so that the confirmed stop can close both. The whole review is captured because the
  // confirmation composes its text from it again.
  buttons.push_back(dlg::dialog_button(texts.stop_label, [cells, review, carried](rt::OverlayHandle& h, rt::OverlayId review_id, rt::WidgetId) {
    if (!still_owner(review.operation.owner)) return rt::overlay_close(h, review_id);
    dlg::overlay_open_dialog(h, dlg::application_dialog_spec(),
                             series_stop_confirmation_content(cells, review, review_id, carried));
  }, false));
  return message(texts.title, texts.message, std::move(buttons), true);
}

qim::vantrel_overlay::dialog::DialogContent series_stop_confirmation_content(
    const SeriesRecoveryCells& cells, const ec::google_series::PendingSeriesChange& review, OverlayId review_id,
    std::optional<std::uint64_t> carried) {
  const auto& op = review.operation;
  const SeriesReviewTexts texts = series_review_texts(op, review.series_changed, calendar_name(cells, op), languages::frame_language());
  const std::string owner = op.owner, operation_id = op.operation_id;
  std::vector<dlg::DialogButton> confirm;
  confirm.push_back(dlg::dialog_button(ui_text(texts::common::cancel), {}, true));
  confirm.push_back(dlg::dialog_button(texts.stop_label, [cells, owner, operation_id, carried, review_id](rt::OverlayHandle& h, rt::OverlayId confirm_id, rt::WidgetId) {
    // Checked again, because the account may have changed since the review's button was pressed.
    // Here only the confirmation closes.
    if (!still_owner(owner)) return rt::overlay_close(h, confirm_id);
    // Both dialogs close only once the task has started; otherwise they stay open with the error
    // dialog added.
    if (start_for(cells, h, operation_id, ec::RecoveryMode::Stop, carried)) {
      rt::overlay_close(h, confirm_id);
      rt::overlay_close(h, review_id);
    }
  }, false));
  return message(texts.confirm_title, texts.confirm_message, std::move(confirm), true);
}

OverlayId open_series_review_dialog(const SeriesRecoveryCells& cells, const OverlayHandle& overlays,
                                    const ec::google_series::PendingSeriesChange& review,
                                    std::optional<std::uint64_t> carried) {
  return dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(),
                                  series_review_dialog_content(cells, review, carried));
}

bool series_recovery_step(SeriesRecoveryCells& cells, const OverlayHandle& overlays, bool& sync_now) {
  bool opened = false;
  if (auto result = cells.slot->take_result()) {
    // Read and cleared before looking at the outcome, so one id serves one result. On failure it
    // is passed to the new review, and a retry or stop from there stores it again.
    const auto carried = cells.dialog_to_close->get();
    cells.dialog_to_close->set(std::nullopt);
    if (*result) {
      // Only ever raised here and never lowered, so the caller has to start it at false.
      sync_now = true;
      if (carried) rt::overlay_close(overlays, *carried);
    } else {
      // The review is looked up for the account signed in now. Without a session or a pending
      // change, the error text of the result is all there is to show.
      auto session = ec::external_calendar_session();
      std::optional<ec::google_series::PendingSeriesChange> review;
      if (session) review = ec::google_series::take_pending_series_change(*session);
      if (review) {
        open_series_review_dialog(cells, overlays, *review, carried);
      } else {
        dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(),
                                 message(ui_text(texts::additional::external_calendar), result->error(),
                                         {dlg::dialog_button(ui_text(texts::common::close), {}, true)}, false));
      }
      opened = true;
    }
  }

  // The automatic start waits while services are absent, a task is in flight or the slot is
  // loaded, so it doesn't compete with a retry the user began.
  if (!core::kd_sockets::runtime_services() || cells.slot->task_status().in_flight || cells.slot->is_loaded())
    return opened;
  auto session = ec::external_calendar_session();
  // Keeps a failing recovery from restarting at every step. With the cell empty and "user-1"
  // signed in it goes on; once the cell holds "user-1" it returns here, until "user-2" signs in or
  // the cells are reset.
  if (!session || !cells.stores || cells.auto_recovery_account->get() == *session) return opened;
  // Passes no operation id, unlike the buttons, which name the reviewed change. The account is
  // remembered only if the task started, so a refused start is silently tried again in the next
  // step.
  if (ec::start_external_recovery_task(*cells.stores, cells.slot, std::nullopt, ec::RecoveryMode::Finish))
    cells.auto_recovery_account->set(*session);
  return opened;
}

bool series_recovery_needs_frame(const SeriesRecoveryCells& cells) { return cells.slot->has_result(); }

// Forgetting the account lets even the same user be recovered again after signing back in. The
// carried id is dropped without closing its dialog.
void series_recovery_reset(SeriesRecoveryCells& cells) {
  cells.slot->reset();
  cells.dialog_to_close->set(std::nullopt);
  cells.auto_recovery_account->set(std::nullopt);
}

}  // namespace qim_app_shared::pages::series_review
