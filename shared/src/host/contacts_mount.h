#pragma once
// The contacts page as the host hands it to the shell: its tabs over the
// host's contacts handles, stepped only while shown. The page's cells (the
// chosen tab, the list signatures) outlive a rebuild of the widgets.

#include "pages/contacts_view/contacts_page_context.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

void add_contacts_mount(shell::pages::PageViewsInputs& inputs, pages::contacts::ContactsPageContext& page,
                        const pages::contacts::ContactsHandles& handles, ui_common::ShellState shell);

}  // namespace qim_app_shared::host
