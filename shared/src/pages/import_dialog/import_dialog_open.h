#pragma once
// Opening the import dialog from the shell: a signed-in account, its
// external-calendar store, the calendar load behind a small loading dialog,
// then the import dialog itself (or an error dialog that says why not).

#include <filesystem>
#include <functional>
#include <optional>

#include "external_calendars/store.h"
#include "pages/import_dialog/import_dialog_view.h"

namespace qim_app_shared::pages::import_dialog {

struct ImportDialogInputs {
  OverlayHandle overlay;
  ImportShellEffects effects;
  /// The signed-in account's external-calendar store.
  std::function<qim::Result<external_calendars::ExternalCalendarStore>()> open_store;
  external_calendars::google::GoogleConsentSettings consent;
  /// A calendar file to import (given to the program or dropped on its
  /// window): read with the calendars, chosen as the source, and its plan
  /// for the primary calendar shown at once.
  std::optional<std::filesystem::path> calendar_file;
};

/// Opens the loading dialog and starts the load; the state of the dialog
/// (none when nothing opened, or only an error dialog did).
ImportDialogHandle open_import_dialog(const ImportDialogInputs& inputs);

}  // namespace qim_app_shared::pages::import_dialog
