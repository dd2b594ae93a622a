#pragma once
// The background work of calendar management: creating, updating and deleting
// a calendar in the calendar service and reloading the user's lists after
// each. All of it runs one task at a time on one slot, whose result the host
// applies to the shared calendar lists and the drawer.
//
// These calls go straight through the calendar client, not through the
// journal of unconfirmed event changes: only event mutations are journaled.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/listing.h"

namespace qim_app_shared::core::calendar_management {

using horlane::Calendar;
using horlane::CalendarRow;
using horlane::CalendarLists;
using horlane::SessionCredentials;

/// A calendar was created; the lists are none when the reload after it failed.
struct CalendarCreated {
  std::string account;
  std::optional<CalendarLists> lists;
  bool first_calendar = false;
  /// The text policy could not be set on the new calendar (it exists all the same).
  std::optional<std::string> policy_failure;
};
/// The lists after an update or a deletion.
struct CalendarsRefreshed {
  CalendarLists lists;
};
using CalendarListOutcome = std::variant<CalendarCreated, CalendarsRefreshed>;
/// The slot's result: an outcome, or the failure's message.
using CalendarListTaskResult = client_task::TaskResult<CalendarListOutcome>;
using CalendarListSlot = client_task::TaskSlot<CalendarListOutcome>;

enum class FirstCalendar : std::uint8_t { Yes, No, Undetermined };
/// An optional flag of a request: sent as "1", "0" or an empty text.
enum class Flag : std::uint8_t { Absent, On, Off };
Flag flag_of(bool on);

struct CalendarCreateRequest {
  SessionCredentials session;
  std::string name, description, colour, policy_json;
  bool primary = false;
  bool allow_past_create = true;
  bool allow_past_edit = true;
  /// The lists' account: the user id, else the login identifier.
  std::string account;
  FirstCalendar first_calendar = FirstCalendar::Undetermined;
  /// Puts the created row into the shared lists of `account` when they hold
  /// that account (called on the task's thread, before the reload).
  std::function<void(const std::string& account, const Calendar& created)> place_created_row;
};

/// The update of one calendar; empty texts leave a field as it is.
struct CalendarPatch {
  std::string id, column_11, name, description, colour, column_9, column_10, policy_json;
  Flag primary = Flag::Absent;
  Flag allow_past_create = Flag::Absent;
  Flag allow_past_edit = Flag::Absent;
};

/// Sends `patch` with a fresh request id; blocking, run on a worker.
qim::Result<void> patch_calendar(const horlane::HorlaneClient& client, const CalendarPatch& patch);

/// The session's user id, else its login identifier.
std::string calendar_list_account(const SessionCredentials& session);
/// A patch of `calendar` that changes nothing yet: its id and the texts of
/// columns 9 to 11 as it was sent, which every full patch sends back as they are.
CalendarPatch calendar_patch_of(const Calendar& calendar);
/// The patch that makes `calendar` primary and changes nothing else.
CalendarPatch make_primary_patch(const Calendar& calendar);
/// Replaces the own calendar with `created`'s id, or appends it; clears nothing else.
void place_created_row(CalendarLists& lists, const Calendar& created);

/// Starts the create task with "Creating calendar..."; refused with "task
/// already in progress" while any calendar task runs.
qim::Result<void> start_calendar_create(const std::shared_ptr<CalendarListSlot>& slot, CalendarCreateRequest request);
/// Starts the update task with "Updating calendar...".
qim::Result<void> start_calendar_update(const std::shared_ptr<CalendarListSlot>& slot, CalendarPatch patch,
                                        SessionCredentials session);
/// Starts the delete task with "Deleting calendar...".
qim::Result<void> start_calendar_delete(const std::shared_ptr<CalendarListSlot>& slot, std::string calendar_id,
                                        SessionCredentials session);

// The task bodies, run on a worker (blocking).
CalendarListTaskResult calendar_create_task(const CalendarCreateRequest& request);
CalendarListTaskResult calendar_update_task(const CalendarPatch& patch, const SessionCredentials& session);
CalendarListTaskResult calendar_delete_task(const std::string& calendar_id, const SessionCredentials& session);

/// The own and shared lists and the working zone of `account`.
qim::Result<CalendarLists> refresh_calendar_lists(const std::string& account, const SessionCredentials& session);

}  // namespace qim_app_shared::core::calendar_management
