#pragma once
// The two dialogs of the public identity step: choosing a display name and
// a handle, and the failure dialog with its four fixed texts.

#include <string>

#include "pages/onboarding/public_identity_page.h"

namespace qim_app_shared::pages::onboarding {

void public_identity_dialog_open(const PublicIdentityCellsRef& cells);
void public_identity_field_changed(PublicIdentityCells& cells, bool is_display_name, const std::string& text);
/// "Save & Continue".
void public_identity_submit_start(const PublicIdentityCellsRef& cells);
/// "Sign Out" of both dialogs.
void public_identity_sign_out_start(const PublicIdentityCellsRef& cells);
/// Opens the failure dialog for `message` (a second one closes the first).
void public_identity_failure_dialog(const PublicIdentityCellsRef& cells, const std::string& message);

/// The failure dialog's body for `message`, and whether it offers Sign Out
/// and Refresh rather than Close.
struct FailureChoice {
  std::string body;
  bool sign_out_and_refresh = false;
};
FailureChoice public_identity_failure_choice(const std::string& message, bool loaded);

}  // namespace qim_app_shared::pages::onboarding
