#pragma once
// "Export as .ics" from the export dialog: the events of the request's
// calendars of the service over its range, the account checked again, the
// save dialog and the file, as the PDF export's task slot takes them.

#include "calendar_export/export_task.h"

namespace qim_app_shared::calendar_ics {

/// "Tavik-" start "-" end ".ics".
std::string ics_export_file_name(const calendar_export::Date& start, const calendar_export::Date& end);

/// The whole task, run on a worker: the name of the file written, none when
/// the save was cancelled, or the failure's text.
client_task::TaskResult<calendar_export::ExportOutcome> run_ics_export(const calendar_export::ExportRequest& request,
                                                                       const calendar_export::ExportServices& services);

}  // namespace qim_app_shared::calendar_ics
