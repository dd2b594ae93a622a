#pragma once
// The working-time-zone picker: every zone of the system's database,
// starting at the machine's zone; the chosen zone is saved by the working
// zone's set task for the account the picker was opened for.

#include <memory>
#include <optional>
#include <string>

#include "core/calendar_management/working_zone.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::calendar_form {

/// Opens the picker for `account`; `current` is the account's working zone.
/// A refusal ("Sign in again before changing calendars.", a busy slot) is
/// shown under "Working time zone".
void open_working_time_zone_picker(const std::shared_ptr<core::calendar_management::WorkingZoneSlot>& slot,
                                   const qim::vantrel_overlay::dialog::OverlayHandle& overlay, const std::string& account,
                                   const std::optional<std::string>& current);

}  // namespace qim_app_shared::pages::calendar_form
