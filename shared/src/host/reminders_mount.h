#pragma once
// The reminders page as the host hands it to the shell: its list over the
// host's reminders state and the calendar store, a tap opening the event's
// card, stepped only while shown.

#include <memory>

#include "pages/reminders/reminders_page_state.h"
#include "shell/pages/page_views.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace qim_app_shared::host {

void add_reminders_mount(shell::pages::PageViewsInputs& inputs, std::shared_ptr<pages::reminders::ReminderPage> page,
                         qim::vantrel_widgets::vantrel_calendar_db::CalendarHandle store, ui_common::ShellState shell);

}  // namespace qim_app_shared::host
