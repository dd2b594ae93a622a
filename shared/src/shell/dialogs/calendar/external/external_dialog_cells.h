#pragma once
// What the host keeps for the connected-calendar dialogs: the connect and
// add slots, the event card's delete handles, and the overlays they open
// over. Every member is shared with the dialogs and tasks it hands them to.

#include <memory>
#include <optional>

#include "external_calendars/external_writes.h"
#include "shell/dialogs/calendar/external/google_calendar_chooser.h"
#include "shell/dialogs/calendar/external/google_connect.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::drawers {
struct CalendarDrawerActions;
}

namespace qim_app_shared::shell::dialogs::calendar::external {

struct ExternalDialogCells {
  GoogleConnectCells connect;
  GoogleAddCells add;
  external_calendars::ExternalEditorContext editor;
  std::optional<qim::vantrel_overlay::runtime::OverlayHandle> overlay;

  /// Every store opened for these dialogs is the one the host syncs.
  void share_stores(const std::shared_ptr<external_calendars::ExternalStoreSlot>& stores) {
    add.stores = stores;
    editor.stores = stores;
  }
};

/// The drawer's "Add other calendar" button opens the dialog; the other add
/// button keeps what `actions` did.
void bind_add_other_calendar(shell::drawers::CalendarDrawerActions& actions, const ExternalDialogCells& cells,
                             const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

/// The host's per-frame step: connect and add outcomes, failed deletes.
/// True when something was shown.
bool external_dialogs_step(const ExternalDialogCells& cells);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
