#pragma once
// The calendar drawer's import button, and a calendar file given to the
// program or dropped on its window: each opens the calendar import dialog of
// the signed-in account, whose finished imports refresh the shared calendar
// lists and reload the month's events.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "external_calendars/store.h"
#include "pages/import_dialog/import_dialog_state.h"
#include "pages/calendar_month/calendar_context.h"
#include "shell/drawers/calendar_drawer_rows.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::host {

/// Puts `lists` into the month's shared calendar lists (forgetting when
/// they were last loaded, so the next load is not skipped) and, while they
/// are the signed-in account's, into the calendar store; an unchanged row
/// list leaves the store's revision as it is.
void refresh_calendar_list_state(pages::calendar_month::CalendarContext& month, const core::horlane::CalendarLists& lists);

void bind_import_calendars(shell::drawers::CalendarDrawerActions& actions, pages::calendar_month::CalendarContext* month,
                           std::shared_ptr<external_calendars::ExternalStoreSlot> stores,
                           const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

/// Opens the import dialog for the calendar file at `path`: the dialog shows
/// its plan first. Its state, none when nothing opened.
pages::import_dialog::ImportDialogHandle open_calendar_file_import(pages::calendar_month::CalendarContext* month,
                               std::shared_ptr<external_calendars::ExternalStoreSlot> stores,
                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::filesystem::path path);

/// Whether a file dropped on the window is one the import takes: its name
/// ends in ".ics", in any case.
bool is_calendar_file_name(const std::filesystem::path& path);

/// The calendar file among the program's arguments (those after its name):
/// the first that is not an option. "--" ends the options, so every argument
/// after it is a file name; before it, one starting with '-' is a file name
/// only when it ends in ".ics".
std::optional<std::filesystem::path> calendar_file_argument(const std::vector<std::string>& arguments);

}  // namespace qim_app_shared::host
