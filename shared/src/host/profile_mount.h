#pragma once
// The own-profile page as the host hands it to the shell: its widgets over
// the profile handles, brought up to date each frame it is shown.

#include "pages/profile/profile_handles.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

void add_profile_mount(shell::pages::PageViewsInputs& inputs, const pages::profile::ProfileHandles& handles);

}  // namespace qim_app_shared::host
