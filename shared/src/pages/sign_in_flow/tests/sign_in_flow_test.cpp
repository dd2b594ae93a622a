#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "pages/sign_in_flow/update_notice.h"
#include "testing/client_fixtures/client_fixture.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::sign_in_flow {
namespace {

namespace kc = core::kd_core;
namespace rt = qim::vantrel_overlay::runtime;

class SignInFlowResults : public tavik::testing::ClientServicesTest {};

kc::SignInOutcome outcome(std::uint64_t generation, kc::PendingStep step) {
  kc::SignInOutcome o;
  o.record.marker_generation = generation;
  o.pending_step = step;
  return o;
}

TEST_F(SignInFlowResults, AFinishedSignInRoutesByItsStepOnlyWhileItsSignInIsCurrent) {
  SignInPageCells cells;
  attach_overlay(cells, rt::overlay_runtime_new());
  const std::uint64_t now = kc::client_state_lock()->sign_in_generation;
  struct Case {
    const char* name;
    std::uint64_t generation;
    kc::PendingStep step;
    bool signed_in;
    std::optional<SignInRoute> login, verification;
  };
  const Case cases[] = {
      {"needs the code", now, kc::PendingStep::Verification, false, SignInRoute::Verify, SignInRoute::Verify},
      {"needs names", now, kc::PendingStep::Identity, false, SignInRoute::Onboarding, SignInRoute::Onboarding},
      {"ready", now, kc::PendingStep::None, true, SignInRoute::Landing, SignInRoute::Landing},
      {"ready but signed out meanwhile", now, kc::PendingStep::None, false, SignInRoute::Landing, SignInRoute::Login},
      {"an older sign-in", now - 1, kc::PendingStep::Verification, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signed_in) {
      sign_in();
    } else {
      auto guard = kc::client_state_lock();
      guard->session_token.clear();
    }
    auto g = cells.login->slot->start("");
    cells.login->slot->finish(*g, outcome(c.generation, c.step));
    EXPECT_EQ(take_email_sign_in_result(cells), c.login);
    g = cells.verify->verification->start("");
    cells.verify->verification->finish(*g, outcome(c.generation, c.step));
    EXPECT_EQ(take_verification_results(cells), c.verification);
    EXPECT_FALSE(cells.verify->verification->has_result());
  }
}

TEST_F(SignInFlowResults, AFailedSignInRoutesNowhereAndShowsADialogUnlessItNeedsNone) {
  struct Case {
    const char* name;
    kc::SignInCause cause;
    bool dialog;
  };
  // A cancelled Google sign-in needs no word; a required update has its own notice.
  const Case cases[] = {
      {"refused", kc::SignInCause::Refused, true},
      {"another step failed", kc::SignInCause::Other, true},
      {"cancelled", kc::SignInCause::Cancelled, false},
      {"update required", kc::SignInCause::UpdateRequired, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInPageCells cells;
    attach_overlay(cells, rt::overlay_runtime_new());
    auto g = cells.login->slot->start("");
    cells.login->slot->finish(*g,
                              tl::unexpected(kc::SignInFailure{c.cause, std::nullopt, "Invalid email or password"}));
    EXPECT_EQ(take_email_sign_in_result(cells), std::nullopt);
    EXPECT_EQ(rt::overlay_has_pending_work(cells.login->overlay), c.dialog);
    EXPECT_FALSE(cells.login->slot->has_result());
  }
}

TEST_F(SignInFlowResults, ARequiredUpdateOpensNoFailureDialogOnAnySignInPage) {
  // The host's update notice says it; a failure dialog would show the marker.
  const kc::SignInFailure update{kc::SignInCause::UpdateRequired, std::nullopt, "APP_UPDATE_REQUIRED:2.5.0"};
  const kc::SignInFailure refused{kc::SignInCause::Refused, std::nullopt, "Invalid email or password"};
  for (const auto* failure : {&update, &refused}) {
    SCOPED_TRACE(failure->message);
    SignInPageCells cells;
    attach_overlay(cells, rt::overlay_runtime_new());
    auto g = cells.create_account->slot->start("");
    cells.create_account->slot->finish(*g, tl::unexpected(*failure));
    EXPECT_EQ(take_email_sign_in_result(cells), std::nullopt);
    EXPECT_EQ(rt::overlay_has_pending_work(cells.create_account->overlay), failure == &refused);
    SignInPageCells setup;
    attach_overlay(setup, rt::overlay_runtime_new());
    g = setup.onboarding->slot->start("");
    setup.onboarding->slot->finish(*g, tl::unexpected(*failure));
    EXPECT_EQ(take_account_setup_result(setup), std::nullopt);
    EXPECT_EQ(rt::overlay_has_pending_work(setup.onboarding->overlay), failure == &refused);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::sign_in_flow

namespace qim_app_shared::pages::sign_in_flow {
namespace {

TEST(UpdateNotice, NamesThisVersionAndTheRequiredOne) {
  EXPECT_EQ(update_required_message("2.5.0"),
            "You must update tavik.cal before signing in. Your version is 2.4.4; version 2.5.0 or later is required.");
  EXPECT_FALSE(show_update_notice(qim::vantrel_overlay::runtime::overlay_runtime_new()));
}

}  // namespace
}  // namespace qim_app_shared::pages::sign_in_flow
