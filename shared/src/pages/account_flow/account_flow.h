#pragma once
// What the host keeps for the account features and the steps of its frame
// that take their results. A step never changes the page itself; it
// answers whether the shell should go to the sign-in page.

#include <cstdint>
#include <memory>

#include "core/kdCore/header_profile/header_profile.h"
#include "core/kdCore/header_profile/profile_cell.h"
#include "languages/language.h"
#include "pages/devices/linked_devices_view.h"
#include "google_sign_in/google_sign_in_task.h"
#include "pages/password_reset/password_reset.h"
#include "pages/sign_in_flow/sign_in_flow.h"

namespace qim_app_shared::pages::account_flow {

struct AccountFlowCells {
  google_sign_in::GoogleSignInCellsRef google = std::make_shared<google_sign_in::GoogleSignInCells>();
  password_reset::PasswordResetCellsRef reset = std::make_shared<password_reset::PasswordResetCells>();
  std::shared_ptr<devices::LinkedDevicesPage> devices = std::make_shared<devices::LinkedDevicesPage>();
  std::shared_ptr<core::kd_core::HeaderProfileSlot> header_slot =
      std::make_shared<core::kd_core::HeaderProfileSlot>();
  core::kd_core::ProfileCellRef profile = std::make_shared<core::kd_core::ProfileCell>();
  /// The session the header profile was last loaded for (user and generation).
  std::optional<std::pair<std::string, std::uint64_t>> header_loaded_for;
  sign_in_dialogs::OverlayHandle overlay;
};

/// Gives the features the window's overlay and installs the login page's
/// "Sign in with Google" and "Forgot Password?" actions.
void account_flow_attach(AccountFlowCells& cells, sign_in_flow::SignInPageCells& sign_in,
                         const sign_in_dialogs::OverlayHandle& overlay);

// Steps of the host's frame, in frame order.
void google_sign_in_step(AccountFlowCells& cells, sign_in_flow::SignInPageCells& sign_in);
void password_reset_step(AccountFlowCells& cells);
/// Starts the header profile load once per signed-in session and applies it.
void header_profile_step(AccountFlowCells& cells);
/// Starts the account details load while an account page is shown and
/// applies the account task's results; true when the shell should go to
/// the sign-in page.
bool account_pages_step(AccountFlowCells& cells, bool account_page_shown, languages::Language language);

/// The window came back: continues a saved sign-in that is neither
/// finished nor running. True when the continuation was started.
bool resume_saved_sign_in();

}  // namespace qim_app_shared::pages::account_flow
