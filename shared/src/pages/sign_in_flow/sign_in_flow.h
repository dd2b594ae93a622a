#pragma once
// The host's side of the sign-in pages: the cells it keeps for them and the
// per-frame phases that take their finished tasks. A phase never changes
// the page itself; it answers where the shell should go.

#include <optional>

#include "pages/create_account/create_account_page.h"
#include "pages/login/login_page.h"
#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/public_identity_page.h"
#include "pages/verify/verify_cells.h"

namespace qim_app_shared::pages::sign_in_flow {

struct SignInPageCells {
  login::LoginCellsRef login = std::make_shared<login::LoginCells>();
  create_account::CreateAccountCellsRef create_account = std::make_shared<create_account::CreateAccountCells>();
  verify::VerifyCellsRef verify = std::make_shared<verify::VerifyCells>();
  onboarding::OnboardingCellsRef onboarding = std::make_shared<onboarding::OnboardingCells>();
  onboarding::PublicIdentityCellsRef public_identity = std::make_shared<onboarding::PublicIdentityCells>();
};

/// Gives every page the window's overlay handle.
void attach_overlay(SignInPageCells& cells, const sign_in_dialogs::OverlayHandle& overlay);

/// Where a finished sign-in sends the shell.
enum class SignInRoute { Verify, Onboarding, Landing, Login };

/// Installs a finished sign-in's record; false for one of an older sign-in.
bool install_sign_in_result(const core::kd_core::SignInOutcome& outcome);

// The phases, in frame order.
std::optional<SignInRoute> take_email_sign_in_result(SignInPageCells& cells);
std::optional<SignInRoute> take_verification_results(SignInPageCells& cells);
void step_public_identity_onboarding(SignInPageCells& cells);
std::optional<SignInRoute> take_account_setup_result(SignInPageCells& cells);

}  // namespace qim_app_shared::pages::sign_in_flow
