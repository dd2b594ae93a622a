#pragma once
// How the editor's date and time fields show a value: the date in the UI
// language (weekday, day, month, year) and, with a time, "  ·  " and the time
// on the user's 24-hour clock.

#include <string>

#include "core/horlane/rrule_text/local_date_time.h"

namespace qim_app_shared::pages::event_editor {

std::string format_date_time_label(const core::horlane::rrule_text::LocalDateTime& t, bool date_only);

}  // namespace qim_app_shared::pages::event_editor
