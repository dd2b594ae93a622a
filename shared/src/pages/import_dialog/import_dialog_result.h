#pragma once
// What the import dialog's tasks hand back through its one task slot: the
// calendars to choose from, Google calendars just connected, or one of the
// import job's outcomes. A failure carries its display text already decided
// by the task, which also read the resume ledger, so the UI thread never has
// to decrypt it.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calendar_ics/ics_event.h"
#include "calendar_import/import_job.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/rows.h"

namespace qim_app_shared::pages::import_dialog {

using calendar_import::ImportCancelled;
using calendar_import::ImportImported;
using calendar_import::ImportNeedsReview;
using calendar_import::ImportSourceCalendar;
using core::horlane::Calendar;

/// Google calendars to offer; `final_list` leaves out the entry that
/// connects another account.
struct SourceCalendars {
  std::vector<ImportSourceCalendar> calendars;
  bool final_list = false;
};

/// A calendar file the user chose as the source, already read.
struct ChosenCalendarFile {
  std::string name;  // the file's name, as the service records the source
  std::shared_ptr<const calendar_ics::IcsContents> contents;
};

/// A task's failure as the dialog shows it.
struct ImportFailure {
  std::string text;
  /// An unfinished import stays saved and can be resumed.
  bool resumable = false;
  /// The saved import cannot be read (or is another account's): only
  /// discarding it lets this account import again.
  bool discardable = false;
};

/// Everything the dialog offers once its calendars are loaded.
struct CalendarData {
  std::vector<ImportSourceCalendar> sources;
  std::vector<Calendar> destinations;
  std::string working_time_zone;
  bool resumable = false;
  /// The calendar file the dialog was opened for, read in the working zone,
  /// or why it could not be.
  std::optional<std::variant<ChosenCalendarFile, ImportFailure>> file;
};

using ImportDialogResult =
    std::variant<CalendarData, SourceCalendars, ImportCancelled, ImportNeedsReview, ImportImported, ImportFailure,
                 ChosenCalendarFile>;
using ImportTaskSlot = client_task::TaskSlot<ImportDialogResult>;

}  // namespace qim_app_shared::pages::import_dialog
