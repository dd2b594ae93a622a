#pragma once
// Listing the user's calendars (paged), the calendars shared with the user and
// the working time zone, and the calendar list load that does all three at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client.h"
#include "core/horlane/rows.h"

namespace qim_app_shared::core::horlane {

/// The two working-zone texts as the service holds them (zone name first).
using WorkingZonePair = std::pair<std::string, std::string>;

/// Every page of a paged calendar listing, rows without columns and repeated ids dropped.
qim::Result<std::vector<CalendarRow>> horlane_paged_list(const HorlaneClient& client,
                                                         std::string_view operation);
/// The user's own calendars, widened to 23 columns.
qim::Result<std::vector<CalendarRow>> horlane_list_calendars(const HorlaneClient& client);
/// One page of the calendars shared with the user, widened.
qim::Result<std::vector<CalendarRow>> horlane_list_shared_calendars(const HorlaneClient& client,
                                                                    std::uint64_t offset,
                                                                    std::uint64_t limit);
/// Every page of the calendars shared with the user, widened.
qim::Result<std::vector<CalendarRow>> horlane_list_all_shared_calendars(const HorlaneClient& client);
/// The same two listings read as calendars.
qim::Result<std::vector<Calendar>> list_own_calendars(const HorlaneClient& client);
qim::Result<std::vector<Calendar>> list_all_shared_calendars(const HorlaneClient& client);
/// The user's own calendar `id` as listed now (the last listed, rows without
/// columns skipped); none when it is not listed.
qim::Result<std::optional<Calendar>> find_own_calendar(const HorlaneClient& client, std::string_view id);
qim::Result<WorkingZonePair> horlane_get_working_time_zone(const HorlaneClient& client);

struct CalendarLists {
  std::string account;
  std::optional<WorkingZonePair> working_zone;  // absent when its call failed
  std::vector<Calendar> own;
  std::vector<Calendar> shared;
};

/// The three listings in flight at once. Fails with the own listing's error,
/// else the shared listing's; a failed working-zone call only leaves the zone out.
qim::Result<CalendarLists> load_calendar_lists(const HorlaneClient& client, std::string account);

using CalendarListSlot = client_task::TaskSlot<CalendarLists>;

/// What the host hands the calendar list task.
struct CalendarListRequest {
  SessionCredentials credentials;
  std::string account;
};

/// The task body: lists everything once for the request's account and leaves
/// the lists, or the text of the error that ended the listing, in the slot
/// when `generation` is still the slot's.
void calendar_list_task(std::shared_ptr<CalendarListSlot> slot, std::uint64_t generation,
                        CalendarListRequest request);
/// Starts the calendar list task on a worker with the status "Loading session
/// calendars..."; "task already in progress" while one runs.
qim::Result<void> start_calendar_list_load(std::shared_ptr<CalendarListSlot> slot,
                                           CalendarListRequest request);

}  // namespace qim_app_shared::core::horlane
