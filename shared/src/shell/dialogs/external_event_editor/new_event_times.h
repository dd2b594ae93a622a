#pragma once
// The event a new external event starts as: 09:00 to 10:00 on the editor's
// day in its zone, nothing else filled in.

#include <string>

#include "shell/dialogs/external_event_editor/editor_times.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

/// The instant of `hour`:00 on `date` in `zone`; when that time falls in a
/// gap, the first instant after the gap (the earlier one when repeated).
UtcTime day_hour_instant(const Date& date, int hour, const date::time_zone* zone);

ExternalEvent new_external_event(const std::string& calendar_id, const EditorDay& day);

/// Today's date in the zone `zone` (UTC when unknown).
Date today_in_zone(const std::string& zone);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
