#pragma once
// A drawer switch shows or hides one calendar for the signed-in user: the
// choice is written into the user's metadata document first, and only a
// written choice reaches the selection and the calendar store, so what the
// views show always survives a restart.

#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "pages/calendar_visibility/visibility_restore.h"

namespace qim_app_shared::pages::calendar_visibility {

/// Stores `shown` for `calendar_id` in `account`'s document (restoring the
/// account's choice first when the selection holds another's), then records
/// it in the selection. Fails with "Calendar ID is missing" for a blank id,
/// or with the document's error; nothing changes then.
qim::Result<void> save_calendar_visible(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                                        const std::string& account, const std::string& calendar_id, bool shown);

/// The switch's action for the signed-in user: saves, then shows or hides
/// the calendar in `store` and wakes the UI. Does nothing while signed out or
/// without runtime services; a failure is logged and changes nothing.
void set_calendar_visible(VisibilitySelection& selection, qim_app_shared::core::calendar_store::CalendarHandle& store,
                          const std::string& calendar_id, bool shown);

/// Shows or hides each calendar of the selection in `store`; true when the
/// store's hidden set changed.
bool apply_visibility(const VisibilitySelection& selection, qim_app_shared::core::calendar_store::CalendarHandle& store);

}  // namespace qim_app_shared::pages::calendar_visibility
