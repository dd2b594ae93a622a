#pragma once
// The reminders page as the host hands it to the shell: its list over the
// host's reminders state and the calendar store, a tap opening the event's
// card, stepped only while shown.

#include <memory>

#include "core/calendar_store/calendar_handle.h"
#include "pages/reminders/reminders_page_state.h"
#include "shell/pages/page_views.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::host {

void add_reminders_mount(shell::pages::PageViewsInputs& inputs, std::shared_ptr<pages::reminders::ReminderPage> page,
                         qim_app_shared::core::calendar_store::CalendarHandle store, ui_common::ShellState shell);

}  // namespace qim_app_shared::host
