#pragma once
// The mounts of the account pages the host keeps cells for.

#include "pages/account_flow/account_flow.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

/// Fills the mount of the linked devices page.
void add_account_page_mounts(shell::pages::PageViewsInputs& inputs, const pages::account_flow::AccountFlowCells& cells);

}  // namespace qim_app_shared::host
