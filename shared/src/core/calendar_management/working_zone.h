#pragma once
// The working time zone: the zone the user's calendars are laid out in. The
// picker offers every zone of the system's time-zone database and starts at
// the machine's zone; the chosen zone is sent to the calendar service, and
// the reply becomes the calendar store's display zone, but only while the
// account that chose it is still signed in.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/listing.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::core::calendar_management {

/// Every zone name of the system's database, byte-wise sorted, each once.
const std::vector<std::string>& time_zone_options();
/// True for the exact (case-sensitive) name of a zone of the database.
bool is_time_zone_name(std::string_view name);
/// The machine's zone: `TZ` when it names a zone, else the system's zone;
/// nothing when neither is known.
std::optional<std::string> system_time_zone_query();
/// The zone the picker starts at: the machine's zone (trimmed) when it is a
/// zone of the database, else the current working zone when it is one, else "UTC".
std::string default_working_zone(const std::optional<std::string>& machine, const std::optional<std::string>& current);

/// A saved working zone: the account it was chosen for and the reply's pair.
struct WorkingZoneSaved {
  std::string account;
  horlane::WorkingZonePair zone;
};
using WorkingZoneSlot = client_task::TaskSlot<WorkingZoneSaved>;

/// The set task's body (blocking).
client_task::TaskResult<WorkingZoneSaved> set_working_time_zone_task(const horlane::SessionCredentials& credentials,
                                                                   const std::string& zone, const std::string& account);
/// The picker's confirmation: "Sign in again before changing calendars."
/// when `account` is no longer signed in, the slot's refusal, or started.
qim::Result<void> working_time_zone_chosen(const std::shared_ptr<WorkingZoneSlot>& slot, const std::string& zone,
                                           const std::string& account);

/// Applies a saved zone for the signed-in `account` (none: signed out): the
/// store shows the new zone and loads its windows again, and `lists` record
/// the pair when they belong to the account. A result of another account
/// changes nothing. True when applied.
bool apply_working_zone_saved(const WorkingZoneSaved& saved, const std::optional<std::string>& account,
                              qim_app_shared::core::calendar_store::CalendarHandle& store,
                              std::optional<horlane::CalendarLists>& lists);

}  // namespace qim_app_shared::core::calendar_management
