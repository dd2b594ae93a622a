/*
 * Checks the choice of page in two steps: session_gate_read reduces a session to what the gate
 * needs, and session_gate_page combines that with the page shown and the remembered one. A table
 * of sessions, mostly copies of a base session with a few fields changed, covers the outcomes:
 * stay, go to the remembered page, or be sent to Login, Verify or Onboarding. A second test looks
 * at the account key, which needs a complete session.
 */
#include "host/session_gate.h"

#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::host {
namespace {

using core::kd_core::Checkpoint;
using core::kd_core::CheckpointProgress;
using core::kd_core::SignedInSession;
using local_settings::LastViewedPage;
using enum PageKind;

SignedInSession signed_in(std::string account_state = "active") {
  SignedInSession s;
  s.primary_login_identifier = "ada@example.com";
  s.session_token = "token";
  s.user_uuid = "user-1";
  s.identity_token = "jwt";
  s.account_state = std::move(account_state);
  return s;
}

// An empty user stands for a checkpoint reached before a user is known, as in the in-flight
// sign-in case.
Checkpoint checkpoint(std::string account_state, CheckpointProgress progress, std::string user = "user-1") {
  Checkpoint c;
  c.account_state = std::move(account_state);
  c.progress = progress;
  c.user_uuid = std::move(user);
  return c;
}

struct GateCase {
  const char* name;
  SignedInSession session;
  PageKind current;
  LastViewedPage remembered;
  PageKind expected;
};

TEST(SessionGate, PicksThePageForEverySignInState) {
  SignedInSession signed_out;
  SignedInSession restored = signed_out;
  // There is no user or token here, just the started restore; that is enough to leave Login or
  // Verify for the remembered page.
  restored.restore_started = true;
  SignedInSession ready = signed_in();
  ready.checkpoint = checkpoint("active", CheckpointProgress::Ready);
  // Shown from the caches while the services cannot be reached.
  SignedInSession offline = ready;
  // The ready checkpoint is kept, so CalendarYear stays open even while restoring is true.
  offline.restore_started = true;
  offline.restoring = true;
  offline.offline = true;
  SignedInSession must_sign_in = ready;
  // The account state stays active in this copy and the next, so the progress alone sends
  // SignInRequired to Login and Restricted to Verify.
  must_sign_in.checkpoint->progress = CheckpointProgress::SignInRequired;
  SignedInSession restricted = ready;
  restricted.checkpoint->progress = CheckpointProgress::Restricted;
  SignedInSession unknown_state = ready;
  // The session itself still says active and the progress is Ready; a checkpoint state the gate
  // does not know outweighs both and leads to Verify.
  unknown_state.checkpoint->account_state = "frozen";
  SignedInSession needs_identity = signed_out;
  needs_identity.checkpoint = checkpoint("pending_public_identity", CheckpointProgress::Pending);
  SignedInSession unsaved = ready;
  // Ready progress is not enough while the checkpoint is unsaved: the case expects Verify instead
  // of the calendar.
  unsaved.checkpoint_unsaved = true;
  SignedInSession anonymous_sign_in = signed_out;
  // While the sign-in is in flight and the checkpoint names no user, pending_verification does not
  // move the person off CreateAccount.
  anonymous_sign_in.in_flight = true;
  anonymous_sign_in.checkpoint = checkpoint("pending_verification", CheckpointProgress::Pending, "");
  SignedInSession identity_only;
  identity_only.user_uuid = "user-2";
  // The spaces around the token must not make it count as absent: even without a session token,
  // this identity leads to Onboarding.
  identity_only.identity_token = " jwt ";
  identity_only.account_state = "pending_account_identity";

  const GateCase cases[] = {
      {"signed out stays on login", signed_out, Login, LastViewedPage::calendar_month, Login},
      {"signed out keeps create account", signed_out, CreateAccount, LastViewedPage::calendar_month, CreateAccount},
      {"signed out leaves a calendar page", signed_out, CalendarWeek, LastViewedPage::calendar_month, Login},
      {"awaiting verification on month", signed_in("pending_verification"), CalendarMonth,
       LastViewedPage::calendar_month, Verify},
      {"awaiting verification on settings", signed_in("pending_verification"), Settings,
       LastViewedPage::calendar_month, Verify},
      {"awaiting identity", signed_in("pending_public_identity"), CalendarDay, LastViewedPage::calendar_month,
       Onboarding},
      {"restored lands on wellbeing", restored, Login, LastViewedPage::wellbeing, Wellbeing},
      {"restored lands on week", restored, Verify, LastViewedPage::calendar_week, CalendarWeek},
      {"offline keeps the page opened", offline, CalendarYear, LastViewedPage::calendar_month, CalendarYear},
      {"offline leaves a sign-in page for the landing page", offline, Verify, LastViewedPage::wellbeing, Wellbeing},
      {"ready leaves login for the landing page", ready, Login, LastViewedPage::calendar_month, CalendarMonth},
      {"ready keeps the page shown", ready, Contacts, LastViewedPage::calendar_month, Contacts},
      {"sign-in required", must_sign_in, CalendarMonth, LastViewedPage::calendar_month, Login},
      {"restricted", restricted, CalendarMonth, LastViewedPage::calendar_month, Verify},
      {"unknown account state", unknown_state, CalendarMonth, LastViewedPage::calendar_month, Verify},
      {"checkpoint awaiting identity", needs_identity, Login, LastViewedPage::calendar_month, Onboarding},
      {"checkpoint not saved", unsaved, CalendarMonth, LastViewedPage::calendar_month, Verify},
      {"sign-in in flight without a user", anonymous_sign_in, CreateAccount, LastViewedPage::calendar_month,
       CreateAccount},
      {"identity started without a session", identity_only, Login, LastViewedPage::calendar_month, Onboarding},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_gate_page(session_gate_read(c.session), c.current, c.remembered), c.expected) << c.name;
  }
}

TEST(SessionGate, TheAccountKeyIsTheUserOfACompleteSessionOnly) {
  EXPECT_EQ(session_gate_read(signed_in()).account_key, "user-1");
  SignedInSession partial = signed_in();
  // Clearing just the user is enough to lose the key, although the tokens remain.
  partial.user_uuid.clear();
  EXPECT_FALSE(session_gate_read(partial).account_key);
  EXPECT_FALSE(session_gate_read(SignedInSession{}).account_key);
}

}  // namespace
}  // namespace qim_app_shared::host
