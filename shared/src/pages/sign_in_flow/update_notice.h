#pragma once
// The dialog that tells the user this version may no longer sign in; closing
// it ends the application.

#include <optional>
#include <string>

#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::sign_in_flow {

/// "You must update tavik.cal ..." with this version and `required`.
std::string update_required_message(const std::string& required);
/// Takes the transport's update notice and, when there is one, opens the
/// dialog; returns its id.
std::optional<sign_in_dialogs::OverlayId> show_update_notice(const sign_in_dialogs::OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::sign_in_flow
