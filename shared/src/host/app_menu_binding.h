#pragma once
// The app menu drawer's contents: its entries (with the notifications dot),
// the profile header, and the sign-out confirmation behind "Sign Out".

#include <cstdint>
#include <memory>

#include "languages/language.h"
#include "pages/account_flow/account_flow.h"
#include "pages/notifications/notifications_state.h"
#include "shell/drawers/drawer_contents_step.h"

namespace qim_app_shared::host {

/// Fills the app menu's part of `contents`; `account` must outlive the drawer.
void fill_app_menu(shell::drawers::DrawerContents& contents, const ui_common::ShellState& shell,
                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                   pages::account_flow::AccountFlowCells& account,
                   std::shared_ptr<pages::notifications::NotificationsPage> notifications, languages::Language language);

}  // namespace qim_app_shared::host
