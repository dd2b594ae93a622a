#pragma once
// The body of "Habit Settings", rebuilt from the dialog's state: the text
// fields, the three colour fields, the status with its effective date, and
// the habit's current and scheduled policies.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pages/wellbeing_manage/manage_dialog.h"

namespace qim_app_shared::pages::wellbeing_manage {

void build_habit_manage_dialog(qim::vantrel_overlay::dialog::VantrelController& c, WidgetId body,
                               const std::shared_ptr<HabitManageDialog>& dialog);

/// Colours picked since the last frame become the form's.
void take_picked_colours(HabitManageDialog& dialog);

/// (uuid, "date · state · zone") of the policy in force today and those after it.
std::vector<std::pair<std::string, std::string>> scheduled_policy_options(const core::wellbeing::LoadedHabit& habit);

}  // namespace qim_app_shared::pages::wellbeing_manage
