#pragma once
// Offering a calendar change whose result is unknown: "Retry saved change"
// resends it with its original request identity, "Keep current state" (after
// a confirmation) stops retrying; the outcome reaches the month page's poll.

#include <optional>
#include <string>

#include "pages/calendar_month/calendar_context.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar::change_recovery {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;
namespace calendar_month = ::qim_app_shared::pages::calendar_month;

/// Shows the unconfirmed-change dialog for the signed-in user's pending
/// change (in place of `replace` when given) and takes the change out of the
/// notice; false when there is none for that user.
bool event_unconfirmed_change_dialog(std::shared_ptr<calendar_month::CalendarContext> context,
                                     const OverlayHandle& overlays, std::optional<OverlayId> replace);
/// A plain "Calendar change" message with one "Close" button.
OverlayId event_recovery_message_dialog(const OverlayHandle& overlays, const std::string& text);

/// The month poll's recovery dialogs, on `overlays`.
calendar_month::RecoveryDialogs recovery_dialogs(std::shared_ptr<calendar_month::CalendarContext> context,
                                                 const OverlayHandle& overlays);

}  // namespace qim_app_shared::shell::dialogs::calendar::change_recovery
