#pragma once
// The import dialog's tasks for a calendar file: choosing and reading the
// file, then its plan for the chosen destination, shown as the review
// before anything is sent, and the import of what the plan accepts.

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "calendar_import/import_job.h"
#include "file_dialog/file_dialog.h"
#include "pages/import_dialog/import_dialog_result.h"

namespace qim_app_shared::pages::import_dialog {

/// The calendar file at `path` read with floating times in `working_zone`:
/// the chosen file, or the failure that says why it cannot be read. A
/// `stop` asked ends the reading early with a failure without text.
ImportDialogResult read_calendar_file(const std::filesystem::path& path, const std::string& working_zone,
                                      std::stop_token stop = {});

/// The open dialog for a calendar file, then the file read as above; a
/// cancelled dialog is a failure without text.
ImportDialogResult calendar_file_choice_task(std::shared_ptr<file_dialog::FileDialogs> dialogs,
                                             std::string working_zone, std::stop_token stop = {});

/// The plan of `file` for the request's destination: until the user saw
/// exactly these left-out events (request.confirmed_exclusions) it comes
/// back as a review; then what it accepts goes through the import job.
ImportDialogResult calendar_file_import_task(calendar_import::ImportJobRequest request, ChosenCalendarFile file);

}  // namespace qim_app_shared::pages::import_dialog
