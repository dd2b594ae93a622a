#pragma once
// The last set of each event's reminders made from this device, sent at once
// or waiting with the event's changes: its version and whether it left any
// reminder that notifies. A due reminder the services worked out before that
// set (a schedule revision no later than the version the set was sent with)
// is no reminder the event has now, nor is one of an event the set left
// without reminders, unless something changed the event after the set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar_copy/copy_file/reminder_copy.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

/// The set of `all` (every definition the event is left with) sent with the
/// event version `version_text`.
calendar_copy::KeptReminderSet reminder_set_of(const std::string& version_text,
                                               const std::vector<ReminderDefinition>& all);

/// Keeps `set` as the last one of `event_id`. Runs on a worker thread.
qim::Result<void> note_reminder_set(const std::string& account, const std::string& event_id,
                                    calendar_copy::KeptReminderSet set);

/// Whether a due reminder of schedule revision `revision` predates `set`.
bool due_predates_set(const calendar_copy::KeptReminderSet& set, std::int64_t revision);

/// Whether the due reminder of `event_id` (the occurrence the services name)
/// at `revision` is one the last set from this device removed or replaced;
/// false when nothing is kept for the event or it cannot be read.
bool due_reminder_outdated(const std::string& account, const std::string& event_id, std::int64_t revision);

}  // namespace qim_app_shared::core::horlane::reminder_definitions
