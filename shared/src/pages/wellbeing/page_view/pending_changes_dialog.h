#pragma once
// The read-only views the wellbeing list opens: the queued changes (with a
// confirmed "Delete" for the entry that holds every new write back) and the
// scheduled affirmation.

#include <string>

#include "core/wellbeing/controller_state.h"
#include "pages/wellbeing/page_sections/page_actions.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

/// "Close", "Refresh" (reloads the page) and, while a write is blocked, "Delete".
void open_pending_changes_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                 const core::wellbeing::WellbeingPageHandles& handles, const PendingChangesView& view);
/// Removes the blocking entry from the outbox; false when it could not start.
bool discard_blocked_entry(const core::wellbeing::WellbeingPageHandles& handles, const std::string& operation_uuid);
void open_scheduled_selection_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay, const std::string& body);

}  // namespace qim_app_shared::pages::wellbeing
