#pragma once
// The reminder definitions an open event editor starts from: the event's own,
// those of its series, and whether the user may change group reminders in its
// calendar. Runs on a worker thread.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/sent_event.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

struct LoadedReminderDefinitions {
  /// The event the load was given.
  SentEvent event;
  std::vector<ReminderDefinition> own;
  std::vector<ReminderDefinition> inherited;
  bool group_allowed = false;
};

/// One listing of the definitions stored for an event or series id.
qim::Result<std::vector<ReminderDefinition>> list_event_reminder_definitions(
    const HorlaneClient& client, const std::string& id);

/// Which listings an event row needs.
struct ReminderLoadPlan {
  std::string event_id;
  std::string calendar_id;
  std::string series_id;
  bool load_own = true;
  bool load_inherited = false;
};
ReminderLoadPlan plan_reminder_load(const Texts& event_row);

/// Own, permission and inherited; the first failure ends the load.
qim::Result<LoadedReminderDefinitions> load_reminder_definitions(const HorlaneClient& client,
                                                                 Texts event_row);

}  // namespace qim_app_shared::core::horlane::reminder_definitions
