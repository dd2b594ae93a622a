/*
 * Reduces the sign-in session to a small view, then picks the one page to show from it.
 * session_gate_read does all the reading of the session, including what its checkpoint insists on;
 * session_gate_page needs only that view, the current page and the remembered one. Neither keeps
 * state between calls.
 */
#include "host/session_gate.h"

#include "base/unicode_space.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::host {
namespace {

using core::kd_core::CheckpointProgress;
using ui_common::is_sign_in_page;
using ui_common::landing_page;

std::uint8_t setup_code_of(const std::string& account_state) {
  if (account_state == "pending_verification") return 2;
  if (account_state == "pending_public_identity" || account_state == "pending_account_identity") return 1;
  return 0;
}

std::optional<PageKind> forced_page_of(const core::kd_core::SignedInSession& s, bool signed_in) {
  if (!s.checkpoint) return std::nullopt;
  const auto& cp = *s.checkpoint;
  // Must come before the SignInRequired test: a checkpoint that has no user yet would otherwise
  // force the login page while its request is still running.
  if (s.in_flight && cp.user_uuid.empty()) return std::nullopt;
  if (cp.progress == CheckpointProgress::SignInRequired) return PageKind::Login;
  if (cp.progress == CheckpointProgress::Restricted) return PageKind::Verify;
  if (s.restoring || s.checkpoint_unsaved) return PageKind::Verify;
  if (cp.account_state == "active") {
    // Ready alone is not enough: with an empty session token signed_in is false, and an active
    // account still gets Verify.
    if (cp.progress == CheckpointProgress::Ready && signed_in) return std::nullopt;
    return PageKind::Verify;
  }
  if (cp.account_state == "pending_public_identity" || cp.account_state == "pending_account_identity") {
    return PageKind::Onboarding;
  }
  // Awaiting verification, and any state this client does not know, never
  // leads past the verify page.
  return PageKind::Verify;
}

bool blank(const std::string& text) { return qim::trim_unicode_space(text).empty(); }

}  // namespace

SessionGateView session_gate_read(const core::kd_core::SignedInSession& s) {
  SessionGateView v;
  v.signed_in = !s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty();
  v.identity_started = !blank(s.user_uuid) && !blank(s.identity_token);
  v.setup_code = setup_code_of(s.account_state);
  v.forced_page = forced_page_of(s, v.signed_in);
  v.restored = s.restore_started;
  v.offline = s.restore_started && s.offline;
  if (v.signed_in) v.account_key = s.user_uuid;
  return v;
}

PageKind session_gate_page(const SessionGateView& v, PageKind current, local_settings::LastViewedPage remembered) {
  // Tested before forced_page, so a checkpoint cannot move a restored session. Offline, a page
  // outside sign-in stays put; online, the landing page is chosen whatever the current page.
  if (v.restored) return v.offline && !is_sign_in_page(current) ? current : landing_page(remembered);
  if (v.forced_page) return *v.forced_page;
  if (v.signed_in) {
    if (v.setup_code == 1) return PageKind::Onboarding;
    if (v.setup_code == 2) return PageKind::Verify;
    return is_sign_in_page(current) ? landing_page(remembered) : current;
  }
  // Reached without a full sign-in: a user uuid and identity token but no session token, with
  // "pending_public_identity", gives code 1 and so Onboarding.
  if (v.identity_started && v.setup_code != 0) return v.setup_code == 1 ? PageKind::Onboarding : PageKind::Verify;
  return current == PageKind::CreateAccount ? PageKind::CreateAccount : PageKind::Login;
}

}  // namespace qim_app_shared::host
