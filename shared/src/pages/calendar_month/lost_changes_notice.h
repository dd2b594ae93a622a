#pragma once
// The words that tell the user which calendar changes saved on this device
// were lost with the stored values that could not be opened again.

#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/mutation_journal.h"

namespace qim_app_shared::pages::calendar_month {

/// In the frame's language: how many changes were lost, then the events they
/// concerned as far as they can be named (the title the change gave, else the
/// title `store` holds for the event it changed); empty when nothing was lost.
std::string lost_changes_notice(const core::horlane::LostChanges& lost,
                                const core::calendar_store::CalendarHandle& store);

}  // namespace qim_app_shared::pages::calendar_month
