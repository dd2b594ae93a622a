#pragma once
// The import dialog's body: the form (source, destination or a new
// calendar) or the review of what an import run excluded, rebuilt only when
// the state asks for it, the new calendar's colour changes or the width
// moves; and the per-frame sync that applies task results, keeps the
// buttons and the progress dialog in step and closes everything when the
// signed-in account changes.

#include <cstdint>
#include <memory>

#include "pages/import_dialog/import_launchers.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::import_dialog {

using qim::vantrel_overlay::runtime::WidgetId;
using qim::vantrel_overlay::runtime::VantrelController;

struct ImportDialogView {
  ImportDialogHandle state;
  OverlayHandle overlay;
  ImportShellEffects effects;
  std::uint64_t last_colour_revision = 0;
  WidgetId body = 0, status = 0, outer = 0;
  float last_width = 0.0f;
};

/// What the dialog hands its body every frame.
struct ImportDialogFrame {
  float width = 0.0f;
  OverlayId dialog = 0;
  std::shared_ptr<qim::vantrel_overlay::dialog::DialogBodyCells> cells;
};

/// Mounts the outer column (body column and status text) in `host`.
ImportDialogView build_import_dialog_body(ImportDialogHandle state, OverlayHandle overlay, ImportShellEffects effects,
                                          VantrelController& c, WidgetId host);
/// The per-frame sync.
void sync_import_dialog_view(ImportDialogView& view, VantrelController& c, const ImportDialogFrame& frame);

/// The first source whose local id is `id`.
const ImportSourceCalendar* find_source_calendar_by_local_id(const std::vector<ImportSourceCalendar>& sources,
                                                             const std::string& id);
/// The index of the first destination whose id is `id`.
std::optional<std::size_t> find_destination_index(const std::vector<Calendar>& destinations,
                                                      const std::string& id);

/// Opens the progress dialog over the import dialog `dialog` in the mode
/// the state wants (run as a deferred job).
void open_import_progress_dialog(const ImportDialogHandle& state, OverlayId dialog, const OverlayHandle& overlay);
/// Opens the Google calendar picker (run as a deferred job).
void open_google_calendar_picker(std::vector<ImportSourceCalendar> calendars, const ImportDialogHandle& state,
                                 bool final_list, const OverlayHandle& overlay);
/// Abandons the task of a busy dialog; closes `dialog` when nothing was loaded.
void cancel_busy_import_task(const ImportDialogHandle& state, const OverlayHandle& overlay, OverlayId dialog);
/// Abandons a running Google connection or calendar listing.
void cancel_google_connection(const ImportDialogHandle& state);

}  // namespace qim_app_shared::pages::import_dialog
