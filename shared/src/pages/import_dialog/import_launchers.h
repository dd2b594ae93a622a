#pragma once
// What the import dialog's controls do to its state: the task launchers
// (import, cancel or back, the source choices), applying a task's result,
// and the flags and texts derived from the state every frame. UI thread only.

#include <functional>
#include <string>

#include "pages/import_dialog/import_dialog_state.h"

namespace qim_app_shared::pages::import_dialog {

/// Where an applied import's refreshed calendar lists go.
struct ImportShellEffects {
  /// The shell's calendar lists and the calendar store take the lists.
  std::function<void(const core::horlane::CalendarLists&)> apply_lists;
  /// The calendar store fetches the calendar the import wrote into again
  /// and reloads.
  std::function<void(const std::string& calendar_id)> reload_store;
};

/// Starts `body` in the dialog's slot with `status` shown, unless a task
/// runs; true when it started.
bool launch_import_task(ImportDialogState& state, const std::string& status, std::function<ImportDialogResult()> body);

/// The primary button: Import, Import rest or Resume.
void start_import(const ImportDialogHandle& state, const OverlayHandle& overlay);
/// The secondary button: cancels a running import, cancels the saved
/// import, or goes back from a review.
void cancel_import_or_back(const ImportDialogHandle& state);
/// A source calendar chosen, or "new-google" to connect another account.
void choose_import_source(const ImportDialogHandle& state, const std::string& value);
/// The source kind chosen; only "google" does anything.
void choose_google_source_kind(const ImportDialogHandle& state, const std::string& value);
/// The source kind "ics": asks for a calendar file and reads it.
void choose_calendar_file(const ImportDialogHandle& state);
/// The destination dropdown: empty for a new calendar.
void choose_import_destination(const ImportDialogHandle& state, const std::string& value);
/// Applies a result taken out of the slot.
void apply_import_result(ImportDialogState& state, client_task::TaskResult<ImportDialogResult> result,
                         const ImportShellEffects& effects);

/// "Resume", "Import" or "Import rest".
std::string import_primary_button_label(const ImportDialogState& state);
/// "Cancel import" or "Back".
std::string import_secondary_button_label(const ImportDialogState& state);
bool import_primary_enabled(const ImportDialogState& state);
bool import_secondary_enabled(const ImportDialogState& state);
/// What the progress dialog says now.
std::string import_progress_text(const ImportDialogState& state);
/// The progress dialog the state wants open.
ProgressMode wanted_progress_mode(const ImportDialogState& state);
/// Whether the body shows the form or the review (else it is empty).
bool import_body_shows_screen(const ImportDialogState& state);

/// Frees the slot of its task or unread result; the UI redraws when it changed.
void abandon_task_slot_task(ImportTaskSlot& slot);

}  // namespace qim_app_shared::pages::import_dialog
