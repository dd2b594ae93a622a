#pragma once
// The settings page's account tab reads the account section the linked
// devices page shares, and its three buttons run the account's actions.

#include "pages/account_flow/account_flow.h"
#include "pages/settings/account_section.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::host {

/// Fills `section` from `account`; `account` must outlive the section's use.
void bind_settings_account(pages::settings::AccountSection& section, pages::account_flow::AccountFlowCells& account,
                           const ui_common::ShellState& shell);

}  // namespace qim_app_shared::host
