#pragma once
// The event card's "Delete" for an event of a connected Google calendar: a
// "Delete Event" confirmation over the card whose "Delete" starts the
// delete and closes both, or shows why it could not start under "External
// calendar" over both.

#include <string>

#include "external_calendars/external_writes.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

/// Opens the confirmation over the card `card`.
void external_event_delete_confirm(const external_calendars::ExternalEditorContext& context, std::string event_id,
                                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                   qim::vantrel_overlay::runtime::OverlayId card);

/// The confirmation's "Delete": reads the cached event and starts its delete.
void confirm_external_event_delete(const external_calendars::ExternalEditorContext& context, const std::string& event_id,
                                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                   qim::vantrel_overlay::runtime::OverlayId confirm,
                                   qim::vantrel_overlay::runtime::OverlayId card);

/// A finished delete that failed is shown under "External calendar"; true
/// when a result was taken.
bool external_delete_step(const external_calendars::ExternalEditorContext& context,
                          const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
