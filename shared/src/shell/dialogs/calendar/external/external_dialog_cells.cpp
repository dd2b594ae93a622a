/*
 * Routes the drawer's add button to the connect dialog and, once a frame, takes the outcomes of
 * the tasks those dialogs started.
 */
#include "shell/dialogs/calendar/external/external_dialog_cells.h"

#include "shell/dialogs/calendar/external/connect_dialog.h"
#include "shell/dialogs/calendar/external/external_card_delete.h"
#include "shell/dialogs/calendar/external/google_connect_step.h"
#include "shell/drawers/calendar_drawer_rows.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

void bind_add_other_calendar(shell::drawers::CalendarDrawerActions& actions, const ExternalDialogCells& cells,
                             const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  // The old handler is moved into the new one, so the other add button still reaches it; if it was
  // empty, that button does nothing.
  actions.add_calendar = [own = std::move(actions.add_calendar), connect = cells.connect, overlay](bool other) {
    if (other) {
      open_add_other_calendar_dialog(overlay, connect);
    } else if (own) {
      own(false);
    }
  };
}

bool external_dialogs_step(const ExternalDialogCells& cells) {
  // Without an overlay no outcome is taken, so results wait in their slots.
  if (!cells.overlay) return false;
  bool shown = google_connect_step(cells.connect, cells.add, *cells.overlay);
  // `|=` does not short-circuit: a failed delete is handled even in a frame that took a connect
  // outcome.
  shown |= external_delete_step(cells.editor, *cells.overlay);
  return shown;
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
