#pragma once
// Taking the sharing tasks' results out of their slots and into the model,
// on the UI thread. A slot is locked only while its result is taken, the
// model only while the result is applied.

#include <optional>

#include "core/horlane/listing.h"
#include "shell/dialogs/calendar/sharing/sharing_model.h"
#include "shell/dialogs/calendar/sharing/sharing_tasks.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

struct SharingPickup {
  bool taken = false;
  /// The refreshed calendar lists of a save, for the shell.
  std::optional<core::horlane::CalendarLists> lists;
  /// A save went through but its reload did not: load again.
  bool reload = false;
};

SharingPickup sharing_take_results(SharingModel& model, LoadSlot& load, ApplySlot& apply);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
