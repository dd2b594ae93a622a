#pragma once
// "Export as .ics" from the export dialog: the events of the request's
// calendars of the service over its range, the account checked again, the
// save dialog and the file, as the PDF export's task slot takes them.

#include "calendar_export/export_task.h"

namespace qim_app_shared::calendar_ics {

/// The file name the save dialog suggests: the exported calendars' names
/// (joined by ", " when there are several; a name a calendar before it has
/// too followed by a number, "Team, Team (2)"), made safe for a file name.
std::string ics_export_file_name(const std::vector<calendar_export::ExportCalendar>& calendars);

/// The whole task, run on a worker: the name of the file written, none when
/// the save was cancelled, or the failure's text.
client_task::TaskResult<calendar_export::ExportOutcome> run_ics_export(const calendar_export::ExportRequest& request,
                                                                       const calendar_export::ExportServices& services);

}  // namespace qim_app_shared::calendar_ics
