#pragma once
// The reminder definitions this device keeps for the account, so that an
// editor opened while the services do not answer starts from what they last
// held (or from what was last changed here and waits for them) instead of
// from nothing. Runs on a worker thread.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/reminder_definitions/reminder_load.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

/// Keeps what a load listed, under the ids it listed them for, and the
/// calendar's group right.
qim::Result<void> keep_loaded_reminders(const std::string& account, const LoadedReminderDefinitions& loaded);

/// Keeps `own` as the definitions of `event_id`: what the services hold, or
/// will hold once a waiting change reaches them.
qim::Result<void> keep_event_reminders(const std::string& account, const std::string& event_id,
                                       const std::vector<ReminderDefinition>& own);

/// Keeps whether the user may manage the group reminders of `calendar_id`,
/// as the services just answered.
qim::Result<void> keep_group_reminder_right(const std::string& account, const std::string& calendar_id,
                                            bool allowed);

/// The load of `event_row` from what is kept; none when anything it needs
/// is not kept (or cannot be read).
std::optional<LoadedReminderDefinitions> kept_reminder_definitions(const std::string& account, Texts event_row);

/// The services gave no answer and this device keeps nothing for the event:
/// its reminders were never loaded here before they went away.
extern const qim::ErrorKind kRemindersNeverKept;

/// load_reminder_definitions, keeping what it listed; when the services give
/// no answer, what is kept for the event, else that failure (of the kind
/// kRemindersNeverKept).
qim::Result<LoadedReminderDefinitions> load_or_kept_reminder_definitions(const HorlaneClient& client,
                                                                         Texts event_row);
/// The same for an event as the pages hold it.
qim::Result<LoadedReminderDefinitions> load_or_kept_reminder_definitions(const HorlaneClient& client,
                                                                         const SentEvent& event);

}  // namespace qim_app_shared::core::horlane::reminder_definitions
