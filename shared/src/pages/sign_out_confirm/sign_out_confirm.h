#pragma once
// "Sign Out" asks first: a dialog that says what will happen, with
// "Cancel" and "Sign Out". Confirming starts the sign-out in the account task
// slot with the session as it was when the dialog opened; a busy slot
// makes the confirmation do nothing. Nothing opens without a session.

#include "core/account_settings/account_settings.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::sign_out_confirm {

/// True when the dialog opened.
bool sign_out_confirm_dialog_show(const core::account_settings::AccountCells& account,
                                  const sign_in_dialogs::OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::sign_out_confirm
