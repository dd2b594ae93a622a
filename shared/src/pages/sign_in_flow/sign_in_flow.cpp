/*
 * Turns finished sign-in tasks into a route for the shell. The take functions empty a page's slot,
 * close its progress dialog, and then either report a failure or install the outcome's record and
 * map its pending step to a route. Installing comes first, so an outcome whose record is turned
 * down moves nobody. An empty answer leaves the shell where it is. The overlay handle has to be
 * attached beforehand, since the dialogs are opened and closed through it.
 */
#include "pages/sign_in_flow/sign_in_flow.h"

#include "core/kdCore/session_view.h"
#include "pages/verify/verify_actions.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::sign_in_flow {
namespace {

namespace kc = core::kd_core;
namespace sd = sign_in_dialogs;
using languages::ui_text;

// None leaves the switch and reaches the Landing return below, as would a value that has no case
// here.
SignInRoute route_for(const kc::SignInOutcome& outcome) {
  switch (outcome.pending_step) {
    case kc::PendingStep::Identity: return SignInRoute::Onboarding;
    case kc::PendingStep::Verification: return SignInRoute::Verify;
    case kc::PendingStep::None: break;
  }
  return SignInRoute::Landing;
}


}  // namespace

void attach_overlay(SignInPageCells& cells, const sd::OverlayHandle& overlay) {
  cells.login->overlay = overlay;
  cells.create_account->overlay = overlay;
  cells.verify->overlay = overlay;
  cells.onboarding->overlay = overlay;
  cells.public_identity->overlay = overlay;
}

// The guard lives until the return, so the record is judged and stored under one hold of the
// client state lock.
bool install_sign_in_result(const kc::SignInOutcome& outcome) {
  auto guard = kc::client_state_lock();
  return kc::install_auth_record(guard.session(), outcome.record);
}

// Both slots are emptied in the same call. If both hold an accepted outcome, the create-account
// route replaces the login one; a failure there leaves the login route standing.
std::optional<SignInRoute> take_email_sign_in_result(SignInPageCells& cells) {
  std::optional<SignInRoute> route;
  if (auto result = cells.login->slot->take_result()) {
    sd::close_progress_dialog(*cells.login->progress, cells.login->overlay);
    if (!*result) {
      // A cancelled attempt needs no word, and a required update has its own notice.
      const kc::SignInCause cause = result->error().cause;
      if (cause != kc::SignInCause::Cancelled && cause != kc::SignInCause::UpdateRequired) {
        sd::sign_in_message_dialog_show(cells.login->overlay, ui_text(texts::sign_in::login_failed),
                                        kc::sign_in_failure_text(result->error()));
      }
    } else if (install_sign_in_result(**result)) {
      route = route_for(**result);
    }
  }
  if (auto result = cells.create_account->slot->take_result()) {
    sd::close_progress_dialog(*cells.create_account->progress, cells.create_account->overlay);
    if (!*result) {
      // Only a required update is silent here; a Cancelled cause, silent on the login page, would
      // open the dialog.
      if (result->error().cause != kc::SignInCause::UpdateRequired) {
        sd::sign_in_failure_dialog_show(cells.create_account->overlay, result->error());
      }
    } else if (install_sign_in_result(**result)) {
      route = route_for(**result);
    }
  }
  return route;
}

std::optional<SignInRoute> take_verification_results(SignInPageCells& cells) {
  auto& v = *cells.verify;
  auto verification = v.verification->take_result();
  if (auto resend = v.code_request->take_result()) {
    sd::close_progress_dialog(*v.progress, v.overlay);
    if (!*resend) {
      verify::show_verification_failure(v.overlay, texts::account_setup::resend_failed,
                                        kc::sign_in_failure_text(resend->error()));
    } else {
      // A finished request carries no text of its own; what to tell the user is read from the
      // session's notice.
      const auto view = kc::signed_in_session_view();
      if (view.account && view.account->account_state == "active") return std::nullopt;
      // The request's own words, as written, when nothing else replaced them since.
      sd::sign_in_message_dialog_show(
          v.overlay, ui_text(texts::additional::verification_email),
          view.notice.cause == kc::SessionNoticeCause::Words ? view.notice.words : kc::session_notice_text(view.notice));
    }
  }
  if (!verification) return std::nullopt;
  sd::close_progress_dialog(*v.progress, v.overlay);
  if (!*verification) {
    if (verification->error().cause == kc::SignInCause::UpdateRequired) return std::nullopt;
    // The title depends on the session as it is now, not on the failure; the body is the same
    // either way.
    const bool resume = kc::verification_needs_resume(kc::signed_in_session_view());
    sd::sign_in_message_dialog_show(v.overlay,
                                    resume ? ui_text(texts::additional::continue_account_setup)
                                           : ui_text(texts::account_setup::verification_failed),
                                    kc::sign_in_failure_text(verification->error()));
    return std::nullopt;
  }
  if (!install_sign_in_result(**verification)) return std::nullopt;
  const SignInRoute route = route_for(**verification);
  // Landing needs a live session. With step None and the session token cleared meanwhile, the
  // answer is Login, whereas the email phase would still say Landing.
  if (route == SignInRoute::Landing && !kc::current_session_snapshot().signed_in()) return SignInRoute::Login;
  return route;
}

// Yields no route, so this phase cannot move the shell.
void step_public_identity_onboarding(SignInPageCells& cells) {
  onboarding::public_identity_page_update(cells.public_identity);
}

std::optional<SignInRoute> take_account_setup_result(SignInPageCells& cells) {
  auto& o = *cells.onboarding;
  auto result = o.slot->take_result();
  if (!result) return std::nullopt;
  sd::close_progress_dialog(*o.progress, o.overlay);
  if (!*result) {
    if (result->error().cause != kc::SignInCause::UpdateRequired) {
      sd::sign_in_message_dialog_show(o.overlay, ui_text(texts::account_setup::account_setup_incomplete),
                                      kc::sign_in_failure_text(result->error()));
    }
    return std::nullopt;
  }
  if (!install_sign_in_result(**result)) return std::nullopt;
  return route_for(**result);
}

}  // namespace qim_app_shared::pages::sign_in_flow
