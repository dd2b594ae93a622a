#pragma once
// The wellbeing page and the habit detail page, mounted into the shell with
// the dialogs their rows and buttons open.

#include <memory>

#include "core/wellbeing/controller_state.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

void add_wellbeing_mounts(shell::pages::PageViewsInputs& inputs, const core::wellbeing::WellbeingPageHandles& handles,
                          std::shared_ptr<pages::wellbeing::HabitDetailPage> detail);

}  // namespace qim_app_shared::host
