#pragma once
// The wellbeing pages as the host hands them to the shell for now: while
// the wellbeing page or a habit's detail page is shown, each frame runs the
// wellbeing page controller; their widgets come with the pages themselves.

#include "core/wellbeing/controller_state.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

void add_wellbeing_mounts(shell::pages::PageViewsInputs& inputs, const core::wellbeing::WellbeingPageHandles& handles);

}  // namespace qim_app_shared::host
