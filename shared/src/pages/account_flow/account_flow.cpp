/*
 * Joins the account features to the host's frame: attaching installs the login page's actions, and
 * the steps then collect what background tasks have left in the shared cells. The cells are held
 * by shared pointers, so callbacks keep working on the same state the steps read. Resuming a saved
 * sign-in stands apart from the frame steps and works on the locked client session.
 */
#include "pages/account_flow/account_flow.h"

#include "core/kdCore/native_auth/operations/saved_sign_in.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/account_flow/google_sign_in_dialogs.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::account_flow {

namespace kc = core::kd_core;

void account_flow_attach(AccountFlowCells& cells, sign_in_flow::SignInPageCells& sign_in,
                         const sign_in_dialogs::OverlayHandle& overlay) {
  cells.overlay = overlay;
  cells.reset->overlay = overlay;
  // The login cells keep this callback: a weak reference, or they would keep themselves alive.
  sign_in.login->google_sign_in = [weak = std::weak_ptr(sign_in.login), google = cells.google] {
    if (auto login = weak.lock()) google_sign_in_start(login, google);
  };
  sign_in.login->forgot_password = [reset = cells.reset] { password_reset::forgot_password_dialog_open(reset); };
}

void google_sign_in_step(AccountFlowCells& cells, sign_in_flow::SignInPageCells& sign_in) {
  google_sign_in_host_step(*sign_in.login, *cells.google);
}

void password_reset_step(AccountFlowCells& cells) { password_reset::take_password_reset_result(*cells.reset); }

void header_profile_step(AccountFlowCells& cells) {
  const auto snapshot = kc::current_session_snapshot();
  if (!snapshot.signed_in()) {
    // Forgetting the session makes the next sign-in load its profile.
    cells.header_loaded_for.reset();
    return;
  }
  const std::pair<std::string, std::uint64_t> now{snapshot.user_uuid, snapshot.sign_in_generation};
  // The session is recorded only when a load really started, so a refused start is tried again on
  // the next frame. The generation makes a second sign-in by the same user count as new.
  if (cells.header_loaded_for != now && kc::header_profile_load_start(cells.header_slot, snapshot)) {
    cells.header_loaded_for = now;
  }
  // A failed load is taken out of the slot and dropped, leaving the profile as it was.
  if (auto result = cells.header_slot->take_result(); result && *result) {
    kc::header_profile_apply(**result, *cells.profile);
  }
}

bool account_pages_step(AccountFlowCells& cells, bool account_page_shown, languages::Language language) {
  auto& account = cells.devices->account;
  if (account_page_shown) {
    core::account_settings::account_settings_load_if_needed(
        account, languages::ui_text(texts::settings::loading_account_settings));
  } else {
    core::account_settings::account_settings_pages_left(account);
  }
  // Runs whether or not an account page is shown, so a result arriving after the user left is
  // still taken.
  auto outcome = core::account_settings::apply_account_task_result(account, language);
  if (outcome.notice) {
    sign_in_dialogs::sign_in_message_dialog_show(cells.overlay, std::move(outcome.notice->title),
                                                 std::move(outcome.notice->message));
  }
  return outcome.leave;
}

bool resume_saved_sign_in() {
  {
    // The lock is held for this block only and is released before the continuation is spawned.
    auto guard = kc::client_state_lock();
    const auto& s = guard.session();
    // Needs a checkpoint and no sign-in in flight; of the progress values, only Pending and
    // VerifiedAwaitingServices go on.
    if (s.in_flight || !s.checkpoint) return false;
    const auto progress = s.checkpoint->progress;
    if (progress != kc::CheckpointProgress::Pending && progress != kc::CheckpointProgress::VerifiedAwaitingServices) {
      return false;
    }
  }
  // The continuation reports a failure through the session's notice itself.
  core::kd_sockets::spawn_task([] { qim::ignore_result(kc::native_auth::continue_saved_sign_in()); });
  return true;
}

}  // namespace qim_app_shared::pages::account_flow
