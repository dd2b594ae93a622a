#pragma once
// The editor's "Update" / "Save": validates the form, hands the payload to
// the Google save task in the context's save slot and records the editor
// as the dialog its owner closes once the save succeeded. The owner's
// per-frame step takes the slot's result: success closes that dialog, a
// failure shows its text over the editor, which stays open.

#include <cstdint>
#include <optional>
#include <string>

#include "external_calendars/external_writes.h"
#include "shell/dialogs/external_event_editor/editor_form.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

using PendingClose = qim::LockedCell<std::optional<std::uint64_t>>;

/// What the Save/Update button keeps for as long as the editor is open.
struct SaveAction {
  ExternalEvent opened;  // the event the editor was opened on
  FormCell form;
  external_calendars::ExternalEditorContext context;
  std::string zone;
  /// The Google id a new event is inserted under, kept across presses so a
  /// retried insert finds its own earlier one.
  std::string insert_id;
};

/// Records `dialog` as the one the owner closes when the save is done.
void set_pending_dialog_close(PendingClose& pending_close, std::uint64_t dialog);

/// Runs the action for the editor dialog `dialog`; every refusal is shown.
void save_external_event_form(const SaveAction& action, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                              qim::vantrel_overlay::runtime::OverlayId dialog);

/// The owner's per-frame step; true when a result was taken.
bool external_editor_save_step(const external_calendars::ExternalEditorContext& context,
                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
