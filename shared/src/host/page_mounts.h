#pragma once
// The pages the host hands the shell to mount: the sign-in pages over the
// host's sign-in cells and the notifications page over its shared state.
// Each is built in its page root and stepped only while shown.

#include <cstdint>
#include <memory>

#include "pages/notifications/notifications_state.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

/// Fills the mounts of the sign-in and notifications pages.
void add_page_mounts(shell::pages::PageViewsInputs& inputs, const pages::sign_in_flow::SignInPageCells& sign_in,
                     const std::shared_ptr<pages::notifications::NotificationsPage>& notifications);

}  // namespace qim_app_shared::host
